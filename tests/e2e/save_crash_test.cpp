// A process killed in the middle of a save never leaves the record unreadable.
#include <gtest/gtest.h>

#include <csignal>
#include <random>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/SafeFile.h"
#include "saves/SaveFormat.h"
#include "support/SaveFixtures.h"
#include "support/SaveFolder.h"

using namespace Tavrino;
using namespace TestSupport;
using Engine::SafeFile;
using Source = PlayerManager::Source;

namespace {

// Runs _body in a child process and returns how it ended.
template <class Body>
int InChild(Body _body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        _body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

}  // namespace

TEST(SaveCrash, KilledAtEveryStepOfAWrite) {
    using Step = SafeFile::Step;
    const Step steps[] = {Step::OpenTemp,   Step::WriteTemp, Step::SyncTemp,  Step::CloseTemp,
                          Step::KeepBackup, Step::Rename,    Step::SyncFolder};
    for (Step step : steps) {
        SCOPED_TRACE(static_cast<int>(step));
        SaveFolder f;
        ASSERT_TRUE(f.Manager().SetPlayerData(PlayedWallet(10)));
        ASSERT_TRUE(f.Manager().SetPlayerData(PlayedWallet(11)));  // main 11, backup 10

        const int status = InChild([&] {
            SafeFile::SetFaultHook([step](Step _s) {
                if (_s == step) ::raise(SIGKILL);
                return false;
            });
            f.Manager().SetPlayerData(PlayedWallet(12));
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        // The main file is whole: the old record, or the new one once renamed.
        AnsyncPlayer a;
        EXPECT_EQ(f.Manager().GetPlayerData(a).source, Source::File);
        EXPECT_EQ(a.Ruby, step == Step::SyncFolder ? 12 : 11);
        // And the backup beside it is whole too.
        const auto backup = f.Bytes(SafeFile::BackupPath(f.Ansync()));
        const auto plain = f.cipher->Decrypt(backup.data(), backup.size());
        ASSERT_TRUE(plain);
        EXPECT_TRUE(SaveFormat::ReadAnsync(plain->data(), plain->size()));

        // The next start clears what the crash left behind.
        EXPECT_EQ(f.TempFiles(f.Ansync()), 0u);
        ASSERT_TRUE(f.Manager().SetPlayerData(PlayedWallet(13)));
        EXPECT_EQ((f.Manager().GetPlayerData(a), a.Ruby), 13);
    }
}

TEST(SaveCrash, KilledAtRandomMomentsWhileSavingOverAndOver) {
    SaveFolder f;
    ASSERT_TRUE(f.Manager().SetPlayerData(PlayedWallet(0)));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> delay(0, 4000);
    int32_t last = 0;
    for (int round = 0; round < 40; ++round) {
        int saved[2];
        ASSERT_EQ(::pipe(saved), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(saved[0]);
            ::fcntl(saved[1], F_SETFL, O_NONBLOCK);
            auto pm = f.Manager();
            for (int32_t ruby = last + 1;; ++ruby) {
                if (!pm.SetPlayerData(PlayedWallet(ruby))) continue;
                [[maybe_unused]] const ssize_t n = ::write(saved[1], "s", 1);
            }
        }
        ::close(saved[1]);
        // Every fourth round waits for a finished save first, so that a
        // loaded machine, where a save takes longer than the delays, still
        // sees some of them.
        char c = 0;
        if (round % 4 == 3) {
            ASSERT_EQ(::read(saved[0], &c, 1), 1);
        }
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(saved[0]);

        AnsyncPlayer a;
        const auto result = f.Manager().GetPlayerData(a);
        ASSERT_EQ(result.source, Source::File) << "round " << round << ": " << result.error;
        ASSERT_GE(a.Ruby, last) << "round " << round;
        last = a.Ruby;
    }
    EXPECT_GT(last, 0) << "the children got to save";
}
