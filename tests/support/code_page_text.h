#pragma once

#include <string>

// Texts of the tests across code pages: values are written once, in UTF-16, and given to
// the program in the ANSI code page it runs in (UTF-8 natively, the Windows language's
// under Wine); host programs print UTF-8.

// The text in the ANSI code page, when the code page holds each of its characters.
bool TextInCodePage(const std::u16string& text, std::string* ansi);

// The text, taken from the ANSI code page, in UTF-8.
std::string AnsiToUtf8(const std::string& text);

std::string Utf16ToUtf8Text(const std::u16string& text);
