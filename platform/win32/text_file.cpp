/*
 * Writes text to a file opened in text mode, so each newline is stored as CR LF, and gives a
 * Windows error code when the write fails.
 */
#include "platform/text_file.h"

#include <windows.h>

#include <cstdio>

namespace platform {

bool WriteTextModeFile(const char* path, const char* text, std::size_t length,
                       std::int32_t* systemError) {
    // Cleared first, so a failure that sets no error can be told apart and reported as
    // ERROR_WRITE_FAULT.
    SetLastError(ERROR_SUCCESS);
    std::FILE* file = std::fopen(path, "wt");
    bool written = false;
    if (file != nullptr) {
        written = std::fwrite(text, 1, length, file) == length;
        // The close is checked too, because buffered data is written then; its failure fails the
        // whole write.
        written = (std::fclose(file) == 0) && written;
    }
    if (!written && systemError != nullptr) {
        const DWORD error = GetLastError();
        *systemError =
            static_cast<std::int32_t>(error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT);
    }
    return written;
}

}  // namespace platform
