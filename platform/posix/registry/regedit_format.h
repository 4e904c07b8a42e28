#pragma once

// A hive's text form, no file touched: the REGEDIT4 text that the store writes and that
// Windows' registry editor imports, and the version-5 form that it exports, read too.

#include <string>
#include <string_view>

#include "platform/posix/registry/hive_model.h"

namespace platform::hive {

struct ParseResult {
    bool ok = false;
    std::string error;  // what is wrong and on which line, when !ok
};

// Reads REGEDIT4 (ANSI bytes, kept as they are) or the version-5 form (UTF-16LE with a
// byte-order mark, or UTF-8), whose texts and string-typed hex data become UTF-8.
// Every key must lie below the hive's root. On failure the hive is left partly filled.
ParseResult ParseHive(const std::string& bytes, Hive* hive);

// Reads the REGEDIT4 value lines that follow one key's line, up to the next key line, into
// key as ParseHive would. False when a line is not a value line that reads.
bool ParseKeyValues(std::string_view lines, Key* key);

// The REGEDIT4 text of the hive, keys in case-blind order, CR LF line ends.
std::string WriteHive(const Hive& hive);

// The lines that WriteHive gives one key (its key line, its values, a blank line), on their
// own: nothing for a root without values.
std::string WriteKeyLines(const std::string& rootName, const Key& key);

}  // namespace platform::hive
