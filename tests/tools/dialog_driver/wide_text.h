#pragma once

#include <string>

namespace dialog_driver {

// Windows' texts are UTF-16; the snapshots and the posix build speak UTF-8.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);

// Bytes in the ANSI code page, read as the "A" functions read them.
std::wstring WideFromAnsi(const std::string& text);

}  // namespace dialog_driver
