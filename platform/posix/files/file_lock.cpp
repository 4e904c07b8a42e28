#include "platform/posix/files/file_lock.h"

#include <fcntl.h>

#include "platform/posix/files/file_io.h"

namespace platform::posix_files {

FileLock::FileLock(const std::string& lockPath) {
    error_ = OpenFile(lockPath, O_RDWR | O_CREAT | O_CLOEXEC, 0600, &file_);
    if (error_ == 0) error_ = LockExclusively(file_.get());
}

}  // namespace platform::posix_files
