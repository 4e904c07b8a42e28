#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The stand-in's file layer with its system calls counted and, when a test asks, failed:
// the fault seam of the file layer, for one test at a time on one thread.
enum class SystemCall { kOpen, kRead, kReadAt, kWrite, kSync, kRename, kLock, kMakeFolder };

std::string SystemCallName(SystemCall call);

class FailingSystemCalls {
public:
    // Puts the counting calls in place of the real ones.
    FailingSystemCalls();
    // Puts the real calls back.
    ~FailingSystemCalls();
    FailingSystemCalls(const FailingSystemCalls&) = delete;
    FailingSystemCalls& operator=(const FailingSystemCalls&) = delete;

    // Forgets the calls made, the faults and the actions: counting starts again. The times
    // kept and the flushes stay as they were chosen.
    void Reset();

    // Makes the nth call of that kind (1 for the first after a reset) fail with error,
    // and with fromThenOn every later call of that kind too.
    void Fail(SystemCall call, std::size_t nth, int error, bool fromThenOn);

    // Runs action just before the nth call of that kind is made, once. Calls the action
    // makes are counted too.
    void Before(SystemCall call, std::size_t nth, std::function<void()> action);

    // Answers every look at a file's status from now on with its times cut to whole
    // seconds, as a file system that keeps no finer times does, so that a test can write a
    // file twice within one tick of its clock. Looks are answered, never counted or failed.
    void KeepTimesInWholeSeconds();

    // Answers every fsync at once, flushing nothing, so that a busy disk cannot hold up a
    // test that must write twice within one tick of the clock.
    void SyncAtOnce();

    // The calls made since the last reset, in order.
    const std::vector<SystemCall>& calls() const;
};
