#pragma once
// A game killed in the middle of its work: runs one disabled test of this
// test binary in a child process, which keeps a journal of the states it
// passes through (each line written before the game starts saving it, so a
// kill loses none), and kills it with SIGKILL at a moment the caller picks.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

// The child's side: lines appended straight to the file.
class Journal {
public:
    explicit Journal(const std::filesystem::path& _file);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    void Add(const std::string& _line);

private:
    int fd = -1;
};

// The parent's side.
struct CrashChild {
    // Starts `_test` (a DISABLED_ test of this binary) with the environment additions; its output is dropped.
    static pid_t Start(const std::string& _test, const std::vector<std::pair<std::string, std::string>>& _env);
    // Waits until the file holds something, at most _limitMs.
    static bool WaitForJournal(const std::filesystem::path& _file, int _limitMs = 5000);
    // Kills the child and reaps it; true when the kill is what ended it.
    static bool Kill(pid_t _pid);
    static std::vector<std::string> Lines(const std::filesystem::path& _file);
};

}  // namespace TestSupport
