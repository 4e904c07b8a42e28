#include "registry/session_lock.h"

#include <string>

#include "platform/diagnostics.h"

namespace {

// Far longer than any run holds it, so only a stuck or stopped holder makes a run give up.
constexpr std::uint32_t kWaitMilliseconds = 10000;

}  // namespace

SessionLock::SessionLock(const char* name)
    : mutex_(platform::OpenNamedMutex(name)),
      held_(platform::AcquireNamedMutex(mutex_, kWaitMilliseconds)) {
    // A mutex that could not be opened was said by the platform already.
    if (mutex_ != nullptr && !held_) {
        platform::ReportRefusal("lock " + std::string(name) + " not had within " +
                                std::to_string(kWaitMilliseconds / 1000) +
                                " seconds: another run holds it; this run goes on without it");
    }
}

SessionLock::~SessionLock() {
    if (held_) platform::ReleaseNamedMutex(mutex_);
    platform::CloseNamedMutex(mutex_);
}
