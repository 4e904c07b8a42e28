#pragma once

#include "platform/named_mutex.h"

// Holds a mutex of the user's session while it lives, so that a step which reads a value
// and then writes it is one step against other runs of the program. When the mutex cannot
// be had within the wait, the step runs all the same, and says so: a run never hangs an
// installation.
// Held by setup while it registers the book file type and by removal while it decides to
// take it back and does.
inline constexpr char kBookRecordsLockName[] = "webbook-autorun-book-records";

class SessionLock {
public:
    explicit SessionLock(const char* name);
    ~SessionLock();
    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;

    bool held() const { return held_; }

private:
    platform::NamedMutexHandle mutex_;
    bool held_;
};
