// Waits for a lock on a slow disk, made slow through the file layer's seam (every flush
// takes a second): a holder that keeps replacing the file the lock guards is waited for
// past the bound, since it is working; one that holds the lock and changes nothing is
// given up on at the bound.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "platform/posix/files/file_io.h"
#include "platform/posix/files/file_lock.h"
#include "platform/posix/files/file_replacement.h"
#include "platform/posix/files/system_calls.h"
#include "tests/support/temporary_folder.h"

namespace {

using namespace platform::posix_files;
using Clock = std::chrono::steady_clock;

constexpr auto kSlowSync = std::chrono::seconds(1);

int SlowSync(int descriptor) {
    std::this_thread::sleep_for(kSlowSync);
    return RealSystemCalls().syncFile(descriptor);
}

class SlowDisk {
public:
    SlowDisk() {
        SystemCalls calls = RealSystemCalls();
        calls.syncFile = SlowSync;
        ReplaceSystemCalls(calls);
    }
    ~SlowDisk() { ReplaceSystemCalls(RealSystemCalls()); }
    SlowDisk(const SlowDisk&) = delete;
    SlowDisk& operator=(const SlowDisk&) = delete;
};

struct Wait {
    int error = -1;
    Clock::duration waited{};
};

// Holds the lock of guarded for about holding, replacing guarded all the while when
// working, and has another thread wait for the lock meanwhile.
Wait WaitForAHolder(const std::string& guarded, bool working, Clock::duration holding) {
    std::atomic<bool> held{false};
    std::thread holder([&] {
        const FileLock lock(LockPathFor(guarded), guarded);
        held = lock.error() == 0;
        const auto end = Clock::now() + holding;
        for (int round = 0; Clock::now() < end; ++round) {
            if (!working) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            FileReplacement replacement(guarded, 0600);
            replacement.Commit("round " + std::to_string(round));  // two slow flushes
        }
    });
    while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Wait wait;
    const auto start = Clock::now();
    {
        const FileLock lock(LockPathFor(guarded), guarded);
        wait.error = lock.error();
        wait.waited = Clock::now() - start;
    }
    holder.join();
    return wait;
}

TEST(LockWait, LastsWhileTheHolderWorksAndEndsAtTheBoundWhenItStopped) {
    const TemporaryFolder folder;
    const SlowDisk slowDisk;
    const auto holding = kLockWait + std::chrono::seconds(4);
    Wait working;
    std::thread workingWait(
        [&] { working = WaitForAHolder(folder.File("working.reg"), true, holding); });
    const Wait stopped = WaitForAHolder(folder.File("stopped.reg"), false, holding);
    workingWait.join();

    EXPECT_EQ(working.error, 0);
    EXPECT_GT(working.waited, kLockWait);
    EXPECT_EQ(stopped.error, ETIMEDOUT);
    EXPECT_GE(stopped.waited, kLockWait);
    EXPECT_LT(stopped.waited, holding);
}

}  // namespace
