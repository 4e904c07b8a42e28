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
// and inode) and its size and modification time. A write in place within the same tick
// of the file system's clock, at the same size, keeps all four; `settled` says that no
// such write could come any more when the file was looked at, so only a settled identity
// that is still the file's proves the file unchanged.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified = {0, 0};
    timespec changed = {0, 0};  // the status change time, which no call can set
    bool settled = false;

    // The identity as looked at now.
    static FileIdentity Of(const struct stat& status);
    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// Whether any write in place from now on gives a file with these times another
// modification time. Every write stamps both times with the file system's clock, which
// only moves on, so it does once the status changed after the last write, or once the
// clock (the coarse one that file systems read) has moved a whole step of the file
// system's clock past the last change. That step is read from the times: whole seconds may
// come from a file system that keeps no finer ones (or only even seconds), so the clock
// must be two seconds past; whole hundredths (exFAT keeps 10 ms) or other whole powers of
// ten of a nanosecond, one such step past.
bool LaterWriteShows(const timespec& modified, const timespec& changed, const timespec& now);

}  // namespace platform::posix_files
