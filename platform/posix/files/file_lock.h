#pragma once

#include <string>

#include "platform/posix/files/file_descriptor.h"

namespace platform::posix_files {

// The exclusive lock of a lock file, held while its owner lives: whoever changes what the
// lock file guards takes it first, so threads and processes take their turns.
class FileLock {
public:
    // Creates the lock file when missing, private to the user, and waits for the lock while
    // the file at guardedPath shows its holder's progress, and at most kLockWait without
    // (LockExclusively). A lock path that is a symbolic link is refused (ELOOP).
    FileLock(const std::string& lockPath, const std::string& guardedPath);
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // 0 when the lock is held, else the errno that kept it from being taken.
    int error() const { return error_; }

private:
    FileDescriptor file_;
    int error_ = 0;
};

}  // namespace platform::posix_files
