#pragma once

#include <string>

namespace platform {

// Conversions between the ANSI code page (UTF-8 on posix) and UTF-16, each of a whole
// NUL-terminated text. Return false, leaving the output empty, when the text cannot be
// converted.
bool AnsiToWide(const char* text, std::u16string* wide);
bool WideToAnsi(const char16_t* text, std::string* ansi);

// The number of the ANSI code page (GetACP): 1252 in Western Europe, 932 in Japan; 65001,
// UTF-8, on posix.
unsigned AnsiCodePage();
inline constexpr unsigned kUtf8CodePage = 65001;

// The whole NUL-terminated text in UTF-16, whatever it holds: bytes that do not convert
// become U+FFFD, as the Windows conversion gives them when not asked to be strict.
std::u16string AnsiToWideReplacing(const char* text);

}  // namespace platform
