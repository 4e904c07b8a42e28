/*
 * Points the current user's Desktop shell folder at another folder for the object's lifetime, and
 * writes the earlier value back on destruction. Both directions go through the Desktop value under
 * User Shell Folders in HKEY_CURRENT_USER.
 */
#include "tests/support/desktop_elsewhere.h"

#include <windows.h>

#include <stdexcept>

namespace {

constexpr wchar_t kShellFoldersKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr wchar_t kDesktopValue[] = L"Desktop";

std::u16string ReadDesktopValue() {
    wchar_t value[MAX_PATH * 2] = L"";
    // One character is held back, so the zero-filled buffer always ends in a terminator.
    DWORD size = sizeof value - sizeof(wchar_t);
    // RRF_NOEXPAND keeps variables such as %USERPROFILE% unexpanded, so the destructor writes back
    // the exact text.
    if (RegGetValueW(HKEY_CURRENT_USER, kShellFoldersKey, kDesktopValue,
                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, value,
                     &size) != ERROR_SUCCESS) {
        return std::u16string();
    }
    // wchar_t and char16_t are both 16-bit on Windows.
    return reinterpret_cast<const char16_t*>(value);
}

bool WriteDesktopValue(const std::u16string& folder) {
    // Byte count including the terminating NUL.
    const auto size = static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t));
    return RegSetKeyValueW(HKEY_CURRENT_USER, kShellFoldersKey, kDesktopValue, REG_EXPAND_SZ,
                           folder.c_str(), size) == ERROR_SUCCESS;
}

}  // namespace

DesktopElsewhere::DesktopElsewhere(const std::filesystem::path& folder)
    : previous_(ReadDesktopValue()) {
    // An unreadable earlier value could not be put back, so it counts as a failure too.
    if (previous_.empty() || !WriteDesktopValue(folder.u16string())) {
        throw std::runtime_error("cannot move the desktop to " + folder.u8string());
    }
}

// The result is ignored, and the value is written back as REG_EXPAND_SZ.
DesktopElsewhere::~DesktopElsewhere() { WriteDesktopValue(previous_); }
