#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// The command line after the program's own name, as Windows holds it (UTF-16) and as the
// option scanner reads it (the ANSI code page). Each character the code page holds exactly
// becomes its own bytes; every other one becomes "?", never a best-fit look-alike, so no
// quote, hyphen, slash, backslash or blank appears that the line did not hold.
class ConvertedCommandLine {
public:
    // From the whole command line, the program's name first.
    explicit ConvertedCommandLine(const char16_t* wholeLine);

    const std::string& text() const { return text_; }

    // The text of the line that the scanner's value was read from, in UTF-16, and whether
    // the code page held it exactly. False when no place of the line gives the value, or
    // places that differ in UTF-16 give it alike.
    bool FindValue(const std::string& value, std::u16string* original, bool* exact) const;

private:
    // One character: where it stands in both texts.
    struct Character {
        std::size_t wideBegin;
        std::size_t ansiBegin;
        bool exact;
    };

    // The index of the character whose bytes begin at ansiOffset, or npos.
    std::size_t CharacterAt(std::size_t ansiOffset) const;
    bool IsValueAt(std::size_t ansiOffset, std::size_t length) const;

    std::u16string wide_;
    std::string text_;
    std::vector<Character> characters_;  // and one past the last, where both texts end
};

// The text after the program's name and the blanks that follow it, read as the C runtime
// reads it for WinMain: the name runs to the first blank or control character outside
// double quotes.
const char16_t* SkipProgramName(const char16_t* wholeLine);

}  // namespace platform
