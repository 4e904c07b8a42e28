#pragma once

#include <string>

// A shell link file as lnkinfo (Debian liblnk-utils), a reader of the format written
// outside this project, reads it.
struct LinkReading {
    std::string output;        // all lnkinfo printed; it names what went wrong
    std::string localPath;     // the target's local path in UTF-8; empty when the link has none
    std::string iconLocation;  // in UTF-8; empty when the link has none
    std::string iconIndex;     // as lnkinfo prints it
};

LinkReading ReadLinkWithLnkinfo(const std::string& path);

// What lnkinfo printed for path, its errors included; natively and, under Wine, as a
// program of the Linux host.
std::string LnkinfoOutput(const std::string& path);
