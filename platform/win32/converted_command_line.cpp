/*
 * Finds the exact UTF-16 text of a command-line value whose ANSI form lost characters. The
 * constructor converts the line after the program name one character at a time, writing "?" for
 * each character that does not convert exactly. characters_ records each character's start in the
 * UTF-16 text and in the ANSI text, and whether it converted exactly, ended by one closing entry.
 * FindValue looks for the value in that ANSI text. It keeps only matches that begin and end on
 * character boundaries where an option's value can stand, and returns their UTF-16 source.
 */
#include "platform/win32/converted_command_line.h"

#include "common/ascii_text.h"
#include "platform/win32/exact_ansi_text.h"

namespace platform {
namespace {

constexpr char kNotHeld = '?';

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool IsQuote(char character) { return character == '"' || character == '\''; }

}  // namespace

const char16_t* SkipProgramName(const char16_t* wholeLine) {
    const char16_t* position = wholeLine;
    bool insideQuotes = false;
    // Stops at the first blank or control character outside double quotes, so for "\"C:\\My
    // App\\a.exe\" -x" the space inside the quotes is passed over.
    for (; *position > u' ' || (*position != u'\0' && insideQuotes); ++position) {
        if (*position == u'"') insideQuotes = !insideQuotes;
    }
    while (*position != u'\0' && *position <= u' ') ++position;
    return position;
}

ConvertedCommandLine::ConvertedCommandLine(const char16_t* wholeLine)
    : wide_(SkipProgramName(wholeLine)) {
    // A lone surrogate counts as a character of its own.
    for (std::size_t index = 0; index < wide_.size();) {
        // A surrogate pair is one character.
        const std::size_t length = IsHighSurrogate(wide_[index]) && index + 1 < wide_.size() &&
                                           IsLowSurrogate(wide_[index + 1])
                                       ? 2
                                       : 1;
        std::string bytes;
        const bool exact = WideToAnsiExactly(wide_.data() + index, length, &bytes);
        // Recorded before the bytes are appended, so ansiBegin is where this character's bytes
        // start.
        characters_.push_back({index, text_.size(), exact});
        text_ += exact ? bytes : std::string(1, kNotHeld);
        index += length;
    }
    // The closing entry lets an offset at the text's end resolve to a character, whose wideBegin
    // ends the last value.
    characters_.push_back({wide_.size(), text_.size(), true});
}

// Binary search for the first entry whose ansiBegin is not below the offset; npos unless it starts
// exactly there. With entries at 0, 2 and 3, offset 1 falls inside the first character and gives
// npos.
std::size_t ConvertedCommandLine::CharacterAt(std::size_t ansiOffset) const {
    std::size_t low = 0;
    std::size_t high = characters_.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (characters_[middle].ansiBegin < ansiOffset) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low < characters_.size() && characters_[low].ansiBegin == ansiOffset ? low
                                                                                : std::string::npos;
}

// A value begins after a blank or its opening quote, and ends where the line does, at a
// blank, a quote, or the hyphen or slash that begins the next option.
bool ConvertedCommandLine::IsValueAt(std::size_t ansiOffset, std::size_t length) const {
    // The text starts after the program name and its blanks, so nothing at offset 0 has a blank or
    // quote before it.
    if (ansiOffset == 0) return false;
    const char before = text_[ansiOffset - 1];
    if (!IsAsciiWhitespace(before) && !IsQuote(before)) return false;
    const std::size_t end = ansiOffset + length;
    // The line's end closes a value.
    if (end == text_.size()) return true;
    const char after = text_[end];
    return IsAsciiWhitespace(after) || IsQuote(after) || after == '-' || after == '/';
}

bool ConvertedCommandLine::FindValue(const std::string& value, std::u16string* original,
                                     bool* exact) const {
    bool found = false;
    // An empty value is never found.
    if (value.empty()) return false;
    // Each search resumes one byte past the last match, so overlapping matches are also tried.
    for (std::size_t offset = text_.find(value); offset != std::string::npos;
         offset = text_.find(value, offset + 1)) {
        const std::size_t first = CharacterAt(offset);
        const std::size_t end = CharacterAt(offset + value.size());
        if (first == std::string::npos || end == std::string::npos ||
            !IsValueAt(offset, value.size())) {
            continue;
        }
        const std::size_t wideBegin = characters_[first].wideBegin;
        const std::u16string text = wide_.substr(wideBegin, characters_[end].wideBegin - wideBegin);
        bool held = true;
        // held stays true only when every character of the match converted exactly.
        for (std::size_t index = first; index < end; ++index) {
            held = held && characters_[index].exact;
        }
        // Two places that read the same in ANSI but differ in UTF-16, such as "a?b" from both
        // "aéb" and "aüb", leave the value ambiguous.
        if (found && (text != *original)) return false;
        *original = text;
        *exact = held;
        found = true;
    }
    return found;
}

}  // namespace platform
