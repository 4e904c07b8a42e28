// The session lock as two runs of the program meet it: while one holds it, another waits,
// and gets it once the first lets go, or gives up after its wait. Threads stand in for the
// runs: on both platforms the mutex excludes them as it excludes processes.
#include "registry/session_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/named_mutex.h"
#include "tests/support/scratch_registry.h"

namespace {

constexpr char kName[] = "webbook-autorun-test-session-lock";

bool AcquiredWithin(std::uint32_t milliseconds) {
    const platform::NamedMutexHandle mutex = platform::OpenNamedMutex(kName);
    EXPECT_NE(mutex, nullptr);
    const bool held = platform::AcquireNamedMutex(mutex, milliseconds);
    if (held) platform::ReleaseNamedMutex(mutex);
    platform::CloseNamedMutex(mutex);
    return held;
}

TEST(SessionLock, ExcludesAnotherHolderUntilItIsGone) {
    const ScratchRegistry registry;  // beside the hives on posix
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        const SessionLock lock(kName);
        held = lock.held();
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    bool secondHeld = true;
    std::thread second([&] { secondHeld = AcquiredWithin(100); });
    second.join();
    EXPECT_FALSE(secondHeld) << "two holders at once";

    release = true;
    holder.join();
    std::thread third([&] { secondHeld = AcquiredWithin(5000); });
    third.join();
    EXPECT_TRUE(secondHeld) << "the lock was not given back";
}

}  // namespace
