/*
 * Runs a test in a child process and kills it at a chosen moment, with a journal file as the link
 * between the two. The child adds lines through Journal; the parent calls Start, waits for the
 * first line, calls Kill and then reads what was left with Lines.
 */
#include "support/CrashChild.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace TestSupport {

Journal::Journal(const std::filesystem::path& _file) : fd(::open(_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644)) {}

Journal::~Journal() {
    if (fd >= 0) ::close(fd);
}

void Journal::Add(const std::string& _line) {
    const std::string l = _line + "\n";
    // One write with no buffer in the process: an added line survives SIGKILL, and a short write
    // aborts the child instead of leaving a gap.
    if (fd < 0 || ::write(fd, l.data(), l.size()) != ssize_t(l.size())) std::abort();
}

pid_t CrashChild::Start(const std::string& _test, const std::vector<std::pair<std::string, std::string>>& _env) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    for (const auto& [name, value] : _env) ::setenv(name.c_str(), value.c_str(), 1);
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 1);
    const std::string filter = "--gtest_filter=" + _test;
    ::execl("/proc/self/exe", "e2e_tests", filter.c_str(), "--gtest_also_run_disabled_tests",
            static_cast<char*>(nullptr));
    ::_exit(127);
}

bool CrashChild::WaitForJournal(const std::filesystem::path& _file, int _limitMs) {
    for (int waited = 0; waited < _limitMs; waited += 10) {
        std::error_code ec;
        if (std::filesystem::exists(_file, ec) && std::filesystem::file_size(_file, ec) > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool CrashChild::Kill(pid_t _pid) {
    ::kill(_pid, SIGKILL);
    int status = 0;
    ::waitpid(_pid, &status, 0);
    // False when the child had already ended by itself before the signal.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

std::vector<std::string> CrashChild::Lines(const std::filesystem::path& _file) {
    std::vector<std::string> out;
    std::ifstream in(_file);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) out.push_back(l);
    return out;
}

}  // namespace TestSupport
