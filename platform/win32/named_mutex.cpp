/*
 * Wraps a mutex named in the user's session behind an opaque handle, to be used in order: open,
 * wait to acquire, release if acquired, then close.
 */
#include "platform/named_mutex.h"

#include <windows.h>

#include <string>

namespace platform {

NamedMutexHandle OpenNamedMutex(const char* name) {
    const std::string sessionName = std::string("Local\\") + name;
    return reinterpret_cast<NamedMutexHandle>(CreateMutexA(nullptr, FALSE, sessionName.c_str()));
}

bool AcquireNamedMutex(NamedMutexHandle mutex, std::uint32_t timeoutMilliseconds) {
    const DWORD result = WaitForSingleObject(reinterpret_cast<HANDLE>(mutex), timeoutMilliseconds);
    // An abandoned mutex, whose holder ended without releasing it, still passes to this thread, so
    // it counts as acquired.
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

void ReleaseNamedMutex(NamedMutexHandle mutex) { ReleaseMutex(reinterpret_cast<HANDLE>(mutex)); }

void CloseNamedMutex(NamedMutexHandle mutex) {
    if (mutex != nullptr) CloseHandle(reinterpret_cast<HANDLE>(mutex));
}

}  // namespace platform
