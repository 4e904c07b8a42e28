#pragma once

#include <string>

#include "common/reserved_device_name.h"
#include "platform/diagnostics.h"
#include "platform/text_conversion.h"

namespace platform {

// Whether the path, in the ANSI code page, names a reserved device: the rule is read on the
// path's characters, so a byte the code page does not read as a superscript digit is none.
inline bool PathNamesReservedDevice(const char* path) {
    return ::NamesReservedDevice(AnsiToWideReplacing(path));
}

// True, after one line saying so, when the path names a device: the caller then leaves it.
inline bool RefusedAsDevice(const std::string& what, const char* path) {
    if (!PathNamesReservedDevice(path)) return false;
    ReportRefusal(what + " " + path + " left: its name is a device's, not a file's");
    return true;
}

}  // namespace platform
