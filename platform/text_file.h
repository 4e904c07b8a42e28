#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Creates the file, or empties an existing one, and writes text to it in the runtime's
// text mode: each line feed is stored as CR LF. The path is a Windows path; the posix
// stand-in reads its backslashes as folder separators. Returns false when the file could
// not be opened or written whole; systemError, when given, then receives the system's error.
bool WriteTextModeFile(const char* path, const char* text, std::size_t length,
                       std::int32_t* systemError = nullptr);

}  // namespace platform
