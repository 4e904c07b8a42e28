/*
 * Converts between UTF-16 and UTF-8 or ANSI bytes with the Windows conversion calls, each in two
 * passes. The first call, with no buffer, returns the needed length in UTF-16 units or bytes, and
 * the second fills a string of exactly that size. An empty input returns an empty string before
 * either call is made, so neither call is ever given a zero length.
 */
#include "tests/tools/dialog_driver/wide_text.h"

#include <windows.h>

namespace dialog_driver {
namespace {

// The input length is passed explicitly rather than as -1, so no terminating NUL is counted or
// converted, and the result holds exactly the converted characters. This also means a NUL byte in
// the middle of the text is kept.
std::wstring WideFromCodePage(const std::string& text, UINT codePage) {
    if (text.empty()) return {};
    const int inputLength = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(codePage, 0, text.data(), inputLength, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), inputLength, wide.data(), length);
    return wide;
}

}  // namespace

std::wstring WideFromUtf8(const std::string& text) { return WideFromCodePage(text, CP_UTF8); }

std::wstring WideFromAnsi(const std::string& text) { return WideFromCodePage(text, CP_ACP); }

std::string Utf8FromWide(const std::wstring& text) {
    if (text.empty()) return {};
    const int inputLength = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), inputLength, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), inputLength, narrow.data(), length, nullptr,
                        nullptr);
    return narrow;
}

}  // namespace dialog_driver
