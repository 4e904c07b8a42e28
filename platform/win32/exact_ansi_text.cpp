#include "platform/win32/exact_ansi_text.h"

#include <windows.h>

namespace platform {
namespace {

const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

// A file or folder opened only to be told apart from others.
class OpenedForIdentity {
public:
    explicit OpenedForIdentity(const std::u16string& path)
        : handle_(CreateFileW(Wide(path.c_str()), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)) {}
    ~OpenedForIdentity() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    OpenedForIdentity(const OpenedForIdentity&) = delete;
    OpenedForIdentity& operator=(const OpenedForIdentity&) = delete;

    bool Identify(BY_HANDLE_FILE_INFORMATION* information) const {
        return handle_ != INVALID_HANDLE_VALUE &&
               GetFileInformationByHandle(handle_, information) != 0;
    }

private:
    HANDLE handle_;
};

// Whether both paths name the one file or folder: the same volume and file index. Windows
// keeps short names unique in a folder, but Wine makes them from a hash, and two siblings
// may then share one, which would lead the program into the other.
bool SameFile(const std::u16string& one, const std::u16string& other) {
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return OpenedForIdentity(one).Identify(&first) && OpenedForIdentity(other).Identify(&second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

// The short form of a path, when the volume gives one that names the same file or folder.
bool ShortPath(const std::u16string& path, std::u16string* shortPath) {
    const DWORD needed = GetShortPathNameW(Wide(path.c_str()), nullptr, 0);
    if (needed == 0) return false;
    shortPath->assign(needed, u'\0');
    const DWORD length = GetShortPathNameW(Wide(path.c_str()),
                                           reinterpret_cast<wchar_t*>(shortPath->data()), needed);
    if (length == 0 || length >= needed) return false;
    shortPath->resize(length);
    return SameFile(path, *shortPath);
}

bool ShortAnsiPath(const std::u16string& path, std::string* ansi) {
    std::u16string shortPath;
    return ShortPath(path, &shortPath) &&
           WideToAnsiExactly(shortPath.data(), shortPath.size(), ansi);
}

}  // namespace

bool WideToAnsiExactly(const char16_t* text, std::size_t length, std::string* ansi) {
    ansi->clear();
    if (length == 0) return true;
    const int wideLength = static_cast<int>(length);
    const UINT codePage = GetACP();
    // UTF-8 holds every character and takes neither the flag nor the default-character check.
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* const usedDefaultCheck = utf8 ? nullptr : &usedDefault;
    const int size = WideCharToMultiByte(codePage, flags, Wide(text), wideLength, nullptr, 0,
                                         nullptr, usedDefaultCheck);
    if (size <= 0 || usedDefault) return false;
    std::string converted(static_cast<std::size_t>(size), '\0');
    if (WideCharToMultiByte(codePage, flags, Wide(text), wideLength, converted.data(), size,
                            nullptr, usedDefaultCheck) != size ||
        usedDefault) {
        return false;
    }
    // Whatever the code page's tables call a best fit, only a character that comes back as
    // itself is exact.
    std::u16string back(length, u'\0');
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, converted.data(), size,
                            reinterpret_cast<wchar_t*>(back.data()), wideLength) != wideLength ||
        back.compare(0, length, text, length) != 0) {
        return false;
    }
    *ansi = std::move(converted);
    return true;
}

bool ExactAnsiPath(const std::u16string& path, std::string* ansi) {
    if (WideToAnsiExactly(path.data(), path.size(), ansi)) return true;
    if (ShortAnsiPath(path, ansi)) return true;
    // A file not made yet has no short name, but its folder may have one.
    const std::size_t separator = path.find_last_of(u"\\/");
    if (separator == std::u16string::npos || separator == 0) return false;
    std::string name;
    if (!WideToAnsiExactly(path.data() + separator + 1, path.size() - separator - 1, &name) ||
        name.empty() || !ShortAnsiPath(path.substr(0, separator), ansi)) {
        ansi->clear();
        return false;
    }
    *ansi += '\\';
    *ansi += name;
    return true;
}

}  // namespace platform
