#pragma once

#include <cstddef>
#include <string>

namespace platform {

// What looking at a file before taking it back found.
enum class FileLook {
    kRead,        // a regular file, read whole
    kMissing,     // no file of that name
    kNotAFile,    // a folder, a device, or a file larger than asked for
    kUnreadable,  // there, but it cannot be read; why says so
};

// Reads the regular file at path (a Windows path; the posix stand-in reads its backslashes
// as folder separators) when it holds at most limit bytes. Never opens a device or waits
// for a writer, and follows no link another user planted in a folder anyone may write.
FileLook ReadFileToCheck(const char* path, std::size_t limit, std::string* bytes, std::string* why);

// Removes the file's name (never what a link leads to). False, with why, when it stays.
bool RemoveFileName(const char* path, std::string* why);

// Whether two full paths the program made or read back name the same file by their text:
// folder separators alike, and on Windows letters of either case alike.
bool SameFilePath(const char* first, const char* second);

}  // namespace platform
