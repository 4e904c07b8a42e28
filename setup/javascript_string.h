#pragma once

#include <string>

// The text as the contents of a JavaScript string in double quotes: backslash, double
// quote and the control characters below 0x20 are escaped, every other byte is kept as it
// is. So a value can neither end its string early nor add code to the book's pages, while
// identifiers and ordinary text come out byte for byte.
std::string JavaScriptStringContents(const char* text);
