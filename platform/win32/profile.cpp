/*
 * Reads and writes entries of an INI-style profile file at a given path, passing each call
 * straight to the Windows private-profile functions.
 */
#include "platform/profile.h"

#include <windows.h>

namespace platform {

std::uint32_t ReadProfileString(const char* section, const char* key, const char* defaultText,
                                char* buffer, std::uint32_t bufferSize, const char* path) {
    // Returns the characters copied without the NUL; defaultText is copied when the key is
    // missing.
    return GetPrivateProfileStringA(section, key, defaultText, buffer, bufferSize, path);
}

bool WriteProfileEntry(const char* section, const char* key, const char* value, const char* path) {
    return WritePrivateProfileStringA(section, key, value, path) != FALSE;
}

}  // namespace platform
