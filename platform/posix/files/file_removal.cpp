/*
 * Answers the platform's questions about files through the POSIX layer. Each path goes through
 * PosixPath, and each errno becomes FileErrorText words in *why.
 */
#include "platform/file_removal.h"

#include <cerrno>

#include "platform/posix/files/file_io.h"
#include "platform/posix/files/posix_path.h"

namespace platform {
FileLook ReadFileToCheck(const char* path, std::size_t limit, std::string* bytes,
                         std::string* why) {
    posix_files::FileDescriptor file;
    posix_files::FileIdentity identity;
    int error = posix_files::OpenRegularFile(posix_files::PosixPath(path), &file, &identity);
    if (error == ENOENT || error == ENOTDIR) return FileLook::kMissing;
    if (error == EISDIR) return FileLook::kNotAFile;
    if (error == 0) {
        struct stat status;
        error = posix_files::StatusOf(file.get(), &status);
        // A file already larger than limit is turned away by its size before any reading.
        if (error == 0 && static_cast<std::uint64_t>(status.st_size) > limit) {
            return FileLook::kNotAFile;
        }
        // One byte past limit is asked for, so a file that grew after the size check still shows:
        // with limit 10 and a file grown to 15, 11 bytes come back and it counts as not a file.
        if (error == 0) error = posix_files::ReadFileAt(file.get(), 0, limit + 1, bytes);
        if (error == 0) return bytes->size() > limit ? FileLook::kNotAFile : FileLook::kRead;
    }
    *why = posix_files::FileErrorText(error);
    return FileLook::kUnreadable;
}

bool RemoveFileName(const char* path, std::string* why) {
    const int error = posix_files::RemoveFile(posix_files::PosixPath(path));
    if (error == 0) return true;
    *why = posix_files::FileErrorText(error);
    return false;
}

bool SameFilePath(const char* first, const char* second) {
    return posix_files::PosixPath(first) == posix_files::PosixPath(second);
}

}  // namespace platform
