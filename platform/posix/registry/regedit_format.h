#pragma once

// A hive's text form, no file touched: the REGEDIT4 text that the store writes and that
// Windows' registry editor imports, and the version-5 form that it exports, read too.

#include <string>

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

// The REGEDIT4 text of the hive, keys in case-blind order, CR LF line ends.
std::string WriteHive(const Hive& hive);

}  // namespace platform::hive
