#pragma once

#include <string>
#include <vector>

// Measuring, cutting and wrapping UTF-8 text in terminal columns: one column per
// character, which holds for the Latin texts of the dialogs.
namespace platform::posix_dialogs {

int DisplayWidth(const std::string& text);

// The first count characters of text, or the last count.
std::string LeadingCharacters(const std::string& text, int count);
std::string TrailingCharacters(const std::string& text, int count);

// text followed by blanks up to width columns; a wider text is left whole.
std::string Padded(const std::string& text, int width);

std::string Repeated(const char* piece, int count);

// The blanks that centre text in width columns.
std::string CenteringMargin(const std::string& text, int width);

// Paragraphs end at CR LF, CR or LF; words wrap at blanks, and a word wider than the
// line is cut.
std::vector<std::string> Wrapped(const std::string& text, int width);

}  // namespace platform::posix_dialogs
