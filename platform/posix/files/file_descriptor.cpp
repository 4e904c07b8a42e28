#include "platform/posix/files/file_descriptor.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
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

// The coarsest step of a clock that could have given this fraction of a second: a
// nanosecond, or the power of ten that all its digits below are zero for.
long StepOf(long nanoseconds) {
    long step = 1;
    while (step < 100000000 && nanoseconds % (step * 10) == 0) step *= 10;
    return step;
}

}  // namespace

bool LaterWriteShows(const timespec& modified, const timespec& changed, const timespec& now) {
    if (Later(changed, modified)) return true;
    if (changed.tv_nsec == 0 && modified.tv_nsec == 0) return now.tv_sec >= changed.tv_sec + 2;
    const long step = std::max(StepOf(modified.tv_nsec), StepOf(changed.tv_nsec));
    timespec next = changed;
    next.tv_nsec += step;
    if (next.tv_nsec >= 1000000000) {
        next.tv_nsec -= 1000000000;
        ++next.tv_sec;
    }
    return !Later(next, now);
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
