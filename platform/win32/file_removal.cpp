/*
 * Reads a file's bytes so they can be checked, removes a file by name, and tells whether two ANSI
 * paths name the same place. ReadFileToCheck sorts each outcome into missing, not a file,
 * unreadable or read, and fills why only for the unreadable case. SameFilePath converts both paths
 * to UTF-16 through WidePath before comparing them.
 */
#include "platform/file_removal.h"

#include <windows.h>

namespace platform {
namespace {

// The reason carries only the error's number: error 5 gives "system error 5".
std::string SystemErrorText(DWORD error) { return "system error " + std::to_string(error); }

// Owns a file handle and closes it on every path.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// The path in UTF-16 with one kind of separator, so that a trail byte of a double-byte
// code page is never taken for a letter or a separator.
bool WidePath(const char* path, std::wstring* wide) {
    // With a length of -1 the count includes the terminating NUL. A byte sequence that is invalid
    // in the ANSI code page fails here, so such a path never compares equal.
    const int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (length <= 0) return false;
    wide->assign(static_cast<std::size_t>(length), L'\0');
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path, -1, &(*wide)[0], length) !=
        length) {
        return false;
    }
    // Drops the NUL that the -1 length brought in, so size() counts only the path's characters.
    wide->pop_back();
    for (wchar_t& character : *wide) {
        if (character == L'/') character = L'\\';
    }
    return true;
}

}  // namespace

FileLook ReadFileToCheck(const char* path, std::size_t limit, std::string* bytes,
                         std::string* why) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // A path that is not there is its own outcome rather than an error, and why stays
        // untouched.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return FileLook::kMissing;
        }
        *why = SystemErrorText(error);
        return FileLook::kUnreadable;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileLook::kNotAFile;
    const FileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        *why = SystemErrorText(GetLastError());
        return FileLook::kUnreadable;
    }
    // A device or a pipe opened by name is reported as not a file, so reading it never waits on
    // it.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) return FileLook::kNotAFile;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size)) {
        *why = SystemErrorText(GetLastError());
        return FileLook::kUnreadable;
    }
    // A file over the limit is refused before any allocation: with a limit of 1024, a file of 1025
    // bytes gives kNotAFile and bytes is left as it was.
    if (static_cast<unsigned long long>(size.QuadPart) > limit) return FileLook::kNotAFile;
    bytes->assign(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    // An empty file skips ReadFile and counts as read. A short read counts as unreadable.
    if (!bytes->empty() &&
        (!ReadFile(file.get(), &(*bytes)[0], static_cast<DWORD>(bytes->size()), &read, nullptr) ||
         read != bytes->size())) {
        *why = SystemErrorText(GetLastError());
        return FileLook::kUnreadable;
    }
    return FileLook::kRead;
}

bool RemoveFileName(const char* path, std::string* why) {
    if (DeleteFileA(path)) return true;
    *why = SystemErrorText(GetLastError());
    return false;
}

bool SameFilePath(const char* first, const char* second) {
    std::wstring firstWide;
    std::wstring secondWide;
    // The comparison is ordinal and ignores case, so "C:/Data/a.txt" and "c:\data\A.TXT" match.
    // Dot segments and short names are not resolved.
    return WidePath(first, &firstWide) && WidePath(second, &secondWide) &&
           CompareStringOrdinal(firstWide.c_str(), static_cast<int>(firstWide.size()),
                                secondWide.c_str(), static_cast<int>(secondWide.size()),
                                TRUE) == CSTR_EQUAL;
}

}  // namespace platform
