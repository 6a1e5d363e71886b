// One game per data folder: a second game on the same folder says so and
// writes nothing, and a game killed while saving leaves the folder usable.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/FolderLock.h"
#include "support/SaveFixtures.h"
#include "support/SaveFolder.h"
#include "support/TempDir.h"

using namespace Tavrino;
using namespace TestSupport;
using Engine::FolderLock;
using Source = PlayerManager::Source;
namespace fs = std::filesystem;

namespace {

// Every file below _dir with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& _dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(_dir)) {
        std::string bytes;
        if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            bytes = s.str();
        }
        out[fs::relative(e.path(), _dir).string()] = bytes;
    }
    return out;
}

// Starts the game binary headless on _data; its stderr goes to _err.
pid_t StartGame(const fs::path& _data, const fs::path& _err, const char* _frames) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 2);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execl(WORDSHOOT_BINARY, WORDSHOOT_BINARY, "--headless", "--width", "108", "--height", "192", "--frames",
                _frames, "--data", _data.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

int ExitCode(pid_t _pid) {
    int status = 0;
    ::waitpid(_pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Text(const fs::path& _p) {
    std::ifstream in(_p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs _body in a fresh child process and returns its exit code.
template <class Body>
int InChild(Body _body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(_body());
    return ExitCode(pid);
}

}  // namespace

TEST(SaveFolderLock, ASecondGameOnTheSameFolderRefusesAndWritesNothing) {
    TempDir data, logs;
    const pid_t first = StartGame(data.Path(), logs.Path() / "first.txt", "100000000");
    // Up once its first-run saves are there.
    for (int i = 0; i < 400 && !fs::exists(data.Path() / "Sync_Player.bin"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(data.Path() / "Sync_Player.bin")) << Text(logs.Path() / "first.txt");
    const auto before = Snapshot(data.Path());

    const pid_t second = StartGame(data.Path(), logs.Path() / "second.txt", "5");
    EXPECT_EQ(ExitCode(second), 1);
    const std::string said = Text(logs.Path() / "second.txt");
    EXPECT_NE(said.find("already"), std::string::npos) << said;
    EXPECT_NE(said.find(data.Str()), std::string::npos) << said;
    EXPECT_NE(said.find("process " + std::to_string(first)), std::string::npos) << said;
    EXPECT_NE(said.find("이미"), std::string::npos) << said;
    EXPECT_EQ(Snapshot(data.Path()), before);

    ::kill(first, SIGKILL);
    ExitCode(first);
    // A killed game leaves no lock behind.
    EXPECT_EQ(ExitCode(StartGame(data.Path(), logs.Path() / "third.txt", "5")), 0) << Text(logs.Path() / "third.txt");
}

TEST(SaveFolderLock, OneProcessSharesItsLockAndLetsGoWhenDone) {
    TempDir dir;
    FolderLock::Status status = FolderLock::Status::Failed;
    auto first = FolderLock::Acquire(dir.Str(), &status);
    ASSERT_TRUE(first);
    auto again = FolderLock::Acquire(dir.Str() + "/");
    EXPECT_EQ(first, again) << "the same folder, the same lock";
    // Another process is refused while this one holds it...
    EXPECT_EQ(InChild([&] {
                  // A forked child shares the parent's open lock file, so it opens its own.
                  FolderLock::Status s = FolderLock::Status::Held;
                  const int fd = ::open((dir.Path() / FolderLock::FILE_NAME).c_str(), O_RDWR | O_CLOEXEC);
                  s = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? FolderLock::Status::Held : FolderLock::Status::Busy;
                  return int(s);
              }),
              int(FolderLock::Status::Busy));
    first.reset();
    again.reset();
    // ...and gets it once the last holder let go.
    EXPECT_EQ(InChild([&] {
                  FolderLock::Status s = FolderLock::Status::Failed;
                  auto lock = FolderLock::Acquire(dir.Str(), &s);
                  return int(s);
              }),
              int(FolderLock::Status::Held));
}

// A game killed at a random moment of saving, while another tries to start:
// the other is refused until the first is gone, then finds a whole wallet.
TEST(SaveFolderLock, KilledWhileSavingWhileAnotherTriesToStart) {
    SaveFolder f;
    ASSERT_TRUE(f.Manager().SetPlayerData(PlayedWallet(0)));
    std::mt19937 random(11);
    std::uniform_int_distribution<int> delay(0, 3000);
    int32_t last = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t writer = ::fork();
        if (writer == 0) {
            ::close(ready[0]);
            auto lock = FolderLock::Acquire(f.dir.Str());
            if (!lock) ::_exit(2);
            [[maybe_unused]] const ssize_t n = ::write(ready[1], "k", 1);
            auto pm = f.Manager();
            for (int32_t ruby = last + 1;; ++ruby) pm.SetPlayerData(PlayedWallet(ruby));
        }
        ::close(ready[1]);
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        // A second game starting now is turned away.
        EXPECT_EQ(InChild([&] {
                      FolderLock::Status s = FolderLock::Status::Failed;
                      auto lock = FolderLock::Acquire(f.dir.Str(), &s);
                      return int(s);
                  }),
                  int(FolderLock::Status::Busy));
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);

        // The next game gets the folder and a whole wallet, no older than before.
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        const int code = InChild([&] {
            ::close(out[0]);
            FolderLock::Status s = FolderLock::Status::Failed;
            auto lock = FolderLock::Acquire(f.dir.Str(), &s);
            if (!lock) return 2;
            AnsyncPlayer a;
            const auto r = f.Manager().GetPlayerData(a);
            if (r.source != Source::File) return 3;
            if (f.TempFiles(f.Ansync()) != 0) return 4;
            [[maybe_unused]] const ssize_t n = ::write(out[1], &a.Ruby, sizeof a.Ruby);
            return 0;
        });
        ::close(out[1]);
        int32_t ruby = -1;
        ASSERT_EQ(::read(out[0], &ruby, sizeof ruby), ssize_t(sizeof ruby));
        ::close(out[0]);
        ASSERT_EQ(code, 0);
        ASSERT_GE(ruby, last);
        last = ruby;
    }
    EXPECT_GT(last, 0) << "the writers got to save";
}
