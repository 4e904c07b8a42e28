/*
 * Converts text between UTF-16 and the system's ANSI code page. Each way measures the
 * NUL-terminated text first, then converts into a string of that size and drops the NUL. On
 * failure either way gives false and leaves the output empty.
 */
#include "platform/text_conversion.h"

#include <windows.h>

namespace platform {

bool AnsiToWide(const char* text, std::u16string* wide) {
    wide->clear();
    // With -1 the length counts the NUL, so "ab" gives 3.
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0) return false;
    // UTF-16 in place: std::wstring would link the library's whole wide-string instance.
    wide->resize(static_cast<std::size_t>(length));
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<wchar_t*>(wide->data()),
                            length) != length) {
        wide->clear();
        return false;
    }
    // Drops the NUL the conversion wrote: 3 units become a string of 2.
    wide->resize(static_cast<std::size_t>(length - 1));
    return true;
}

std::u16string AnsiToWideReplacing(const char* text) {
    // Without MB_ERR_INVALID_CHARS the conversion already replaces what it cannot convert.
    std::u16string wide;
    // The result is not checked: on failure the string is already empty.
    AnsiToWide(text, &wide);
    return wide;
}

bool WideToAnsi(const char16_t* text, std::string* ansi) {
    ansi->clear();
    const auto* wide = reinterpret_cast<const wchar_t*>(text);
    // Without flags, characters the code page lacks become look-alikes or the default character
    // rather than a failure.
    const int length = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return false;
    std::string buffer(static_cast<std::size_t>(length), '\0');
    if (WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer.data(), length, nullptr, nullptr) !=
        length) {
        return false;
    }
    buffer.resize(static_cast<std::size_t>(length - 1));
    *ansi = std::move(buffer);
    return true;
}

// The code page that every ANSI call here converts with.
unsigned AnsiCodePage() { return GetACP(); }

}  // namespace platform
