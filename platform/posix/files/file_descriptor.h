#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>

namespace platform::posix_files {

// An open file descriptor, closed when its owner goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return descriptor_; }
    bool valid() const { return descriptor_ >= 0; }
    // Closes now: 0, or the errno of a close that failed, which can be a write's last word.
    int Close();

private:
    int descriptor_ = -1;
};

// What tells one state of a file from another without reading it: which file (device
// and inode) and its size and modification time. A file written in place within the same
// clock tick and at the same size passes for unchanged.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified = {0, 0};

    static FileIdentity Of(const struct stat& status) {
        return FileIdentity{status.st_dev, status.st_ino, status.st_size, status.st_mtim};
    }
    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

}  // namespace platform::posix_files
