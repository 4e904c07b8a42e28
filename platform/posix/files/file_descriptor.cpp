#include "platform/posix/files/file_descriptor.h"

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

}  // namespace platform::posix_files
