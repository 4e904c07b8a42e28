#pragma once

#include <cstdint>

namespace platform {

// A mutex that every process of the user's session opening the same name shares (a named
// mutex in the session's namespace, "Local\"), opaque to the program.
struct NamedMutexObject;
using NamedMutexHandle = NamedMutexObject*;

// Opens the mutex, creating it when no process has it yet (CreateMutexA, not owned). Null
// when it cannot be had.
NamedMutexHandle OpenNamedMutex(const char* name);

// Waits until this process holds the mutex, or until the time is up (WaitForSingleObject).
// A holder that ended without releasing it counts as having released it. True when held.
// The Linux stand-in counts the time from the holder's last change to the registry's
// files, so that runs queued on a slow disk are never given up on.
bool AcquireNamedMutex(NamedMutexHandle mutex, std::uint32_t timeoutMilliseconds);

void ReleaseNamedMutex(NamedMutexHandle mutex);  // ReleaseMutex
void CloseNamedMutex(NamedMutexHandle mutex);    // CloseHandle; null is fine

}  // namespace platform
