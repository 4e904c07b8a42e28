#pragma once

// The lines of REGEDIT4 text as the store writes it, looked at where they lie: key lines
// found by a byte search, their order checked, value lines checked without being read.
// What these accept, ParseHive reads the same way; anything else is left to ParseHive.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::hive {

// The first line of the text that the store writes, and the blank line after it.
inline constexpr std::string_view kRegedit4Head = "REGEDIT4\r\n\r\n";

struct KeyLine {
    std::string_view path;  // below the root, as written; "" for the root's own line
    std::size_t end = 0;    // just after the line's LF
};

// The start of the first key line at or after from, or npos. A key line is one that starts
// with '[' (a value line never does).
std::size_t NextKeyLine(std::string_view text, std::size_t from);

// Whether a line of text is blanks and then a key line: the whole file's reading takes it
// for a key, a search of the key lines would pass it by.
bool HoldsIndentedKeyLine(std::string_view text);

// Reads the key line at `at` as the store writes it: "[root]" or "[root\levels]", CR LF,
// no empty level, no CR or NUL. False for anything else.
bool ReadKeyLine(std::string_view text, std::size_t at, std::string_view rootName, KeyLine* line);

// True when path may follow previous in the store's order: every key after its parent,
// whose line came before it, as written; brothers in case-blind order, each once.
// previous: "" for the root or the start.
bool FollowsInOrder(std::string_view previous, std::string_view path);

// path (levels joined by '\') against levels, case-blind, as the store orders keys:
// below 0, 0 or above 0.
int CompareKeyPath(std::string_view path, const std::vector<std::string>& levels);

// True when every line of lines (a key's lines after its key line, up to the next key
// line) is blank at the end only and otherwise a value line as the store writes it.
bool AreValueLines(std::string_view lines);

}  // namespace platform::hive
