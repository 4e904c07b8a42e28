#include "platform/text_file.h"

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

    // Replaced whole, so a run killed while writing, or another run writing the same file
    // at once, never leaves a mix of two versions.
    const std::size_t folderEnd = posixPath.rfind('/') + 1;
    const std::string temporaryPath = posixPath.substr(0, folderEnd) + "." +
                                      posixPath.substr(folderEnd) + ".webbook-new";
    posix_files::FileReplacement replacement(posixPath, temporaryPath, 0666);
    const int error = replacement.error() != 0 ? replacement.error() : replacement.Commit(bytes);
    return error == 0 || Refuse(posixPath, error);
}

}  // namespace platform
