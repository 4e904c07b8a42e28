/*
 * Writes a file the way the runtime's text mode does, on posix. WriteTextModeFile turns the
 * Windows path into a posix one and doubles each line feed into CR LF in memory. It then creates
 * or truncates the file, and WriteAll pushes the bytes through write until all are out. Refuse
 * prints the failing path and the system's reason to standard error and yields false, so each
 * failure path both reports and returns in one step.
 */
#include "platform/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform {
namespace {

// Loops because write may store fewer bytes than asked; a call interrupted by a signal (EINTR) is
// retried.
bool WriteAll(int descriptor, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

bool Refuse(const std::string& path, int error) {
    std::fprintf(stderr, "webbook-autorun: file %s cannot be written: %s\n", path.c_str(),
                 std::strerror(error));
    return false;
}

}  // namespace

bool WriteTextModeFile(const char* path, const char* text, std::size_t length) {
    std::string posixPath(path);
    // A path such as "out\\book.txt" becomes "out/book.txt".
    std::replace(posixPath.begin(), posixPath.end(), '\\', '/');
    std::string bytes;
    // Room for one added CR per 16 bytes; more line feeds only make the string grow.
    bytes.reserve(length + length / 16);
    for (std::size_t index = 0; index < length; ++index) {
        // The CR goes before its line feed, so "a\nb" is stored as "a\r\nb".
        if (text[index] == '\n') bytes += '\r';
        bytes += text[index];
    }

    // O_TRUNC empties an existing file; the 0666 mode is narrowed by the process umask.
    const int descriptor = open(posixPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) return Refuse(posixPath, errno);
    const bool written = WriteAll(descriptor, bytes);
    // Saved before close, which may overwrite errno.
    const int writeError = errno;
    // A close error is reported only when the write succeeded; otherwise the write's own error is
    // the one reported.
    if (close(descriptor) != 0 && written) return Refuse(posixPath, errno);
    return written || Refuse(posixPath, writeError);
}

}  // namespace platform
