#pragma once

#include <string>

#include "common/windows_file_name.h"
#include "platform/diagnostics.h"
#include "platform/reserved_device_path.h"
#include "platform/text_conversion.h"

namespace platform {

// True, after one line saying so, when the file the path names is one the program does
// not make: a device's name, or a name Windows cannot give a file. The caller then leaves it.
inline bool RefusedAsFileName(const std::string& what, const char* path) {
    if (RefusedAsDevice(what, path)) return true;
    if (!LastNameWindowsCannotHold(AnsiToWideReplacing(path))) return false;
    ReportRefusal(what + " " + path +
                  " left: Windows gives no file a name holding \\ / : * ? \" < > | or a control "
                  "character, or ending in a dot or a blank");
    return true;
}

}  // namespace platform
