#include "common/session_lock.h"

namespace {

// Far longer than any run holds it.
constexpr std::uint32_t kWaitMilliseconds = 30000;

}  // namespace

SessionLock::SessionLock(const char* name)
    : mutex_(platform::OpenNamedMutex(name)),
      held_(platform::AcquireNamedMutex(mutex_, kWaitMilliseconds)) {}

SessionLock::~SessionLock() {
    if (held_) platform::ReleaseNamedMutex(mutex_);
    platform::CloseNamedMutex(mutex_);
}
