#pragma once

#include <cstddef>

// What a file name may not hold, as Windows Explorer refuses it while a name is typed:
// \ / : * ? " < > | and the control characters.
bool IsRefusedInFileName(char32_t character);

// The length of name without the dots and blanks that Windows drops from the end of a file
// name. Neither byte ends a character of another code page, so the cut is clean in all.
std::size_t LengthWithoutTrailingDotsAndBlanks(const char* name);
