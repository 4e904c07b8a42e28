#pragma once

#include <cstdint>

namespace platform {

// Private-profile (INI) files with the platform's semantics: section and key names are
// case-blind, values are trimmed and lose one pair of surrounding quotes, a missing file
// reads as empty.
//
// With no section, the buffer receives every section name; with no key, every key name
// of the section; each name NUL-terminated and the list ended by an empty name. With
// both, it receives the value, or defaultText when there is none. Returns the number of
// characters stored, not counting the final NUL: bufferSize - 1 for a value cut to fit,
// bufferSize - 2 for a list cut to fit.
std::uint32_t ReadProfileString(const char* section, const char* key, const char* defaultText,
                                char* buffer, std::uint32_t bufferSize, const char* path);

// Sets key = value in section, creating the file or section when missing and keeping
// every other line. Returns false when the file could not be written. (Not named
// WriteProfileString: <windows.h> makes that name a macro.)
bool WriteProfileEntry(const char* section, const char* key, const char* value, const char* path);

}  // namespace platform
