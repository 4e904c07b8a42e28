#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The UTF-16 text in the ANSI code page when the code page holds each of its characters
// exactly: no best-fit look-alike, checked by converting it back. False otherwise.
bool WideToAnsiExactly(const char16_t* text, std::size_t length, std::string* ansi);

// A path in the ANSI code page that names the same file or folder: the path itself when
// the code page holds it exactly, else its short (8.3) form, else, for a file that is not
// there yet, its folder's short form and its own exact name. False when it has none.
bool ExactAnsiPath(const std::u16string& path, std::string* ansi);

}  // namespace platform
