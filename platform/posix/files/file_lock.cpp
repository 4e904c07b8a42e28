#include "platform/posix/files/file_lock.h"

#include <fcntl.h>

#include "platform/posix/files/file_io.h"

namespace platform::posix_files {

FileLock::FileLock(const std::string& lockPath, const std::string& guardedPath) {
    // Never through a symbolic link, which could make a file wherever it points.
    error_ = OpenFile(lockPath, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                      0600, &file_);
    if (error_ == 0) error_ = LockExclusively(file_.get(), guardedPath);
}

}  // namespace platform::posix_files
