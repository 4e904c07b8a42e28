/*
 * Opens a log file to append to and checks that what was opened is a writable regular file before
 * handing over the descriptor.
 */
#include "platform/posix/files/appending_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/posix/files/file_io.h"

namespace platform::posix_files {

int OpenFileToAppend(const std::string& path, FileDescriptor* file) {
    FileDescriptor opened;
    const int error = OpenFile(
        path, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666, &opened);
    // ENXIO, which a nonblocking write-only open of a FIFO without a reader returns, is reported
    // as EISDIR.
    if (error != 0) return error == ENXIO ? EISDIR : error;
    struct stat status {};
    // The checks look at the opened descriptor, not the path, so they hold for the file that will
    // be written.
    const int statusError = StatusOf(opened.get(), &status);
    if (statusError != 0) return statusError;
    if (!S_ISREG(status.st_mode)) return EISDIR;
    // Windows writes no file that is read-only, whoever asks.
    if ((status.st_mode & 0222) == 0) return EACCES;
    *file = std::move(opened);
    return 0;
}

int AppendBytes(const FileDescriptor& file, std::string_view bytes) {
    return WriteAll(file.get(), bytes);
}

}  // namespace platform::posix_files
