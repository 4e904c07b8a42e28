#include "platform/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/posix/files/file_replacement.h"

namespace platform {
namespace {

bool Refuse(const std::string& path, int error) {
    std::fprintf(stderr, "webbook-autorun: file %s cannot be written: %s\n", path.c_str(),
                 std::strerror(error));
    return false;
}

}  // namespace

bool WriteTextModeFile(const char* path, const char* text, std::size_t length) {
    std::string posixPath(path);
    std::replace(posixPath.begin(), posixPath.end(), '\\', '/');
    std::string bytes;
    bytes.reserve(length + length / 16);
    for (std::size_t index = 0; index < length; ++index) {
        if (text[index] == '\n') bytes += '\r';
        bytes += text[index];
    }

    const int descriptor = open(posixPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) return Refuse(posixPath, errno);
    int error = posix_files::WriteAll(descriptor, bytes);
    if (close(descriptor) != 0 && error == 0) error = errno;
    return error == 0 || Refuse(posixPath, error);
}

}  // namespace platform
