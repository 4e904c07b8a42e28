/*
 * Puts counting wrappers in place of the file layer's system calls, so that a test can fail chosen
 * calls or run an action just before them. The constructor creates the shared State and hands the
 * wrappers to ReplaceSystemCalls; the destructor puts RealSystemCalls back and drops the State.
 * Each wrapper asks Failing first and makes the real call only when no fault is armed. The two
 * status calls skip Failing and only cut times.
 */
#include "tests/support/posix/failing_system_calls.h"

#include <cerrno>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/posix/files/system_calls.h"

namespace {

using platform::posix_files::RealSystemCalls;
using platform::posix_files::SystemCalls;

// With nth 0 and fromThenOn, count > 0 holds for every call, so each one fails.
struct Fault {
    std::size_t nth = 0;  // 0: none
    int error = 0;
    bool fromThenOn = false;
};

// One FailingSystemCalls lives at a time, so the calls it puts in place find it here.
struct State {
    std::vector<SystemCall> calls;
    std::map<SystemCall, std::size_t> counts;
    std::map<SystemCall, Fault> faults;
    // Keyed by kind and by the number of the call it precedes, one action per pair; a later Before
    // replaces an earlier one.
    std::map<std::pair<SystemCall, std::size_t>, std::function<void()>> actions;
    bool wholeSeconds = false;
    bool syncAtOnce = false;
};

std::optional<State> state;

// Counts the call and tells whether it is to fail; runs the action set for it first.
bool Failing(SystemCall call) {
    // The count rises before the action runs, so calls the action makes take the next numbers. An
    // action before write 2 that writes once itself makes the awaited call write 3.
    const std::size_t count = ++state->counts[call];
    state->calls.push_back(call);
    const auto action = state->actions.find({call, count});
    if (action != state->actions.end()) {
        // The action is moved out and erased before it runs, so a call it makes cannot find it and
        // run it again.
        const std::function<void()> run = std::move(action->second);
        state->actions.erase(action);
        run();
    }
    const auto fault = state->faults.find(call);
    if (fault == state->faults.end()) return false;
    const Fault& armed = fault->second;
    // Fail(kWrite, 2, ENOSPC, false) fails write 2 alone; with fromThenOn, writes 2, 3 and onward
    // fail.
    if (count != armed.nth && !(armed.fromThenOn && count > armed.nth)) return false;
    errno = armed.error;
    return true;
}

int OpenFile(const char* path, int flags, mode_t permissions) {
    return Failing(SystemCall::kOpen) ? -1 : RealSystemCalls().openFile(path, flags, permissions);
}
ssize_t ReadFile(int descriptor, void* buffer, std::size_t size) {
    return Failing(SystemCall::kRead) ? -1 : RealSystemCalls().readFile(descriptor, buffer, size);
}
ssize_t ReadFileAt(int descriptor, void* buffer, std::size_t size, off_t offset) {
    return Failing(SystemCall::kReadAt)
               ? -1
               : RealSystemCalls().readFileAt(descriptor, buffer, size, offset);
}
ssize_t WriteFile(int descriptor, const void* bytes, std::size_t size) {
    return Failing(SystemCall::kWrite) ? -1 : RealSystemCalls().writeFile(descriptor, bytes, size);
}
int SyncFile(int descriptor) {
    if (Failing(SystemCall::kSync)) return -1;
    return state->syncAtOnce ? 0 : RealSystemCalls().syncFile(descriptor);
}
int RenameFile(const char* from, const char* to) {
    return Failing(SystemCall::kRename) ? -1 : RealSystemCalls().renameFile(from, to);
}
int LockFile(int descriptor, int operation) {
    return Failing(SystemCall::kLock) ? -1 : RealSystemCalls().lockFile(descriptor, operation);
}
int MakeFolder(const char* path, mode_t permissions) {
    return Failing(SystemCall::kMakeFolder) ? -1 : RealSystemCalls().makeFolder(path, permissions);
}

int Answered(int result, struct stat* status) {
    // Only a successful look is cut; a failed one leaves the buffer as the real call left it.
    if (result == 0 && state->wholeSeconds) {
        status->st_mtim.tv_nsec = 0;
        status->st_ctim.tv_nsec = 0;
        status->st_atim.tv_nsec = 0;
    }
    return result;
}
int StatusOf(int descriptor, struct stat* status) {
    return Answered(RealSystemCalls().statusOf(descriptor, status), status);
}
int StatusAt(const char* path, struct stat* status) {
    return Answered(RealSystemCalls().statusAt(path, status), status);
}

}  // namespace

std::string SystemCallName(SystemCall call) {
    switch (call) {
        case SystemCall::kOpen:
            return "open";
        case SystemCall::kRead:
            return "read";
        case SystemCall::kReadAt:
            return "pread";
        case SystemCall::kWrite:
            return "write";
        case SystemCall::kSync:
            return "fsync";
        case SystemCall::kRename:
            return "rename";
        case SystemCall::kLock:
            return "flock";
        case SystemCall::kMakeFolder:
            return "mkdir";
    }
    // A value outside the eight kinds gives "?".
    return "?";
}

FailingSystemCalls::FailingSystemCalls() {
    // A second instance made while one lives throws, and the first stays in place.
    if (state) throw std::logic_error("the system calls are failing already");
    state.emplace();
    platform::posix_files::ReplaceSystemCalls(
        SystemCalls{OpenFile, ReadFile, ReadFileAt, WriteFile, SyncFile, RenameFile, LockFile,
                    MakeFolder, StatusOf, StatusAt});
}

FailingSystemCalls::~FailingSystemCalls() {
    // The real calls go back before the State is dropped, so no wrapper runs against an empty
    // state.
    platform::posix_files::ReplaceSystemCalls(RealSystemCalls());
    state.reset();
}

void FailingSystemCalls::Reset() {
    const bool wholeSeconds = state->wholeSeconds;
    const bool syncAtOnce = state->syncAtOnce;
    *state = State();
    state->wholeSeconds = wholeSeconds;
    state->syncAtOnce = syncAtOnce;
}

void FailingSystemCalls::Fail(SystemCall call, std::size_t nth, int error, bool fromThenOn) {
    // One fault per kind: a second Fail for the same kind replaces the first.
    state->faults[call] = Fault{nth, error, fromThenOn};
}

void FailingSystemCalls::Before(SystemCall call, std::size_t nth, std::function<void()> action) {
    state->actions[{call, nth}] = std::move(action);
}

void FailingSystemCalls::KeepTimesInWholeSeconds() { state->wholeSeconds = true; }

void FailingSystemCalls::SyncAtOnce() { state->syncAtOnce = true; }

// The reference stays valid across Reset, which assigns into the same vector, until the object is
// destroyed.
const std::vector<SystemCall>& FailingSystemCalls::calls() const { return state->calls; }
