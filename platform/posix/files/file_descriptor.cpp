#include "platform/posix/files/file_descriptor.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform::posix_files {

FileDescriptor::~FileDescriptor() { Close(); }

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        Close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

int FileDescriptor::Close() {
    if (descriptor_ < 0) return 0;
    // The descriptor is gone after close even when it fails, so it is never closed twice.
    const int result = close(std::exchange(descriptor_, -1));
    return result == 0 ? 0 : errno;
}

namespace {

bool Later(const timespec& one, const timespec& other) {
    return one.tv_sec != other.tv_sec ? one.tv_sec > other.tv_sec : one.tv_nsec > other.tv_nsec;
}

}  // namespace

bool LaterWriteShows(const timespec& modified, const timespec& changed, const timespec& now) {
    if (Later(changed, modified)) return true;
    if (changed.tv_nsec == 0 && modified.tv_nsec == 0) return now.tv_sec >= changed.tv_sec + 2;
    return Later(now, changed);
}

FileIdentity FileIdentity::Of(const struct stat& status) {
    timespec now{0, 0};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return FileIdentity{status.st_dev,
                        status.st_ino,
                        status.st_size,
                        status.st_mtim,
                        status.st_ctim,
                        LaterWriteShows(status.st_mtim, status.st_ctim, now)};
}

}  // namespace platform::posix_files
