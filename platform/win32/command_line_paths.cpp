#include "platform/command_line_paths.h"

#include <windows.h>

#include <cstring>

#include "platform/win32/converted_command_line.h"
#include "platform/win32/exact_ansi_text.h"

namespace platform {

bool ExactPathFromCommandLine(const char* value, std::string* path) {
    // Every character the code page could not hold reads as "?": a value without one is
    // exactly what the command line held.
    if (std::strchr(value, '?') == nullptr) {
        *path = value;
        return true;
    }
    const ConvertedCommandLine line(reinterpret_cast<const char16_t*>(GetCommandLineW()));
    std::u16string original;
    bool exact = false;
    if (!line.FindValue(value, &original, &exact)) return false;
    if (exact) {
        *path = value;
        return true;
    }
    return ExactAnsiPath(original, path);
}

}  // namespace platform
