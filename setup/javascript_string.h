#pragma once

#include <string>

// The text, taken from the ANSI code page, as the contents of a JavaScript string in
// double quotes, in pure ASCII: backslash, double quote, CR and LF as \\, \", \r and \n,
// the other control characters as \xNN, and every character above 0x7E as \uXXXX (a
// character beyond U+FFFF as its two surrogates). So a value can neither end its string
// early nor add code to the book's pages, every page reads the same text whatever its
// declared encoding, and identifiers and other printable ASCII come out as they are.
std::string JavaScriptStringContents(const char* text);
