#pragma once

// The options whose value is a path. A path value enclosed in quotes keeps what the
// quotes enclose, where any other value loses one trailing quote: a folder may be named
// "Livre d'", and trimming would turn it into its neighbour "Livre d".

#include "common/ascii_text.h"

inline bool IsPathOption(const char* name) {
    for (const char* pathOption :
         {"installdirectory", "parametersfilepath", "rtpfilename", "logfilename"}) {
        if (EqualsIgnoringAsciiCase(name, pathOption)) return true;
    }
    return false;
}
