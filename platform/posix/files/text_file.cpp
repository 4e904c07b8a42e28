#include "platform/text_file.h"

#include <cstring>
#include <string>

#include "platform/posix/files/file_io.h"
#include "platform/posix/files/file_replacement.h"
#include "platform/posix/status/system_status.h"
#include "platform/posix/files/posix_path.h"

namespace platform {

bool WriteTextModeFile(const char* path, const char* text, std::size_t length,
                       std::int32_t* systemError) {
    const std::string posixPath = posix_files::PosixPath(path);
    std::string bytes;
    bytes.reserve(length + length / 16);
    for (std::size_t index = 0; index < length; ++index) {
        if (text[index] == '\n') bytes += '\r';
        bytes += text[index];
    }

    // Replaced whole, so a run killed while writing, or another run writing the same file
    // at once, never leaves a mix of two versions.
    posix_files::FileReplacement replacement(posixPath, 0666);
    const int error = replacement.error() != 0 ? replacement.error() : replacement.Commit(bytes);
    if (error == 0) return true;
    if (systemError != nullptr) *systemError = posix_status::SystemErrorForErrno(error);
    posix_status::Diagnose("file " + posixPath +
                           " cannot be written: " + replacement.ErrorText(error));
    return false;
}

}  // namespace platform
