/*
 * Reads shell links with lnkinfo run as a host command. LnkinfoOutput builds the command line, and
 * ReadLinkWithLnkinfo keeps the whole report and picks three named values out of it with
 * ReportedValue.
 */
#include "tests/support/link_reader.h"

#include <sstream>

#include "tests/support/host_command.h"
#include "tests/support/test_environment.h"

namespace {

// The value of a "  Name : value" line of lnkinfo's report; empty when there is none.
std::string ReportedValue(const std::string& output, const std::string& name) {
    // A name counts only at a line's first non-blank, and only when blanks alone stand between it
    // and the colon: "  Local path : C:\a" gives "C:\a", while "  Local path name : x" is skipped.
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, name.size(), name) != 0) continue;
        const std::size_t colon = line.find(':', start + name.size());
        if (colon == std::string::npos ||
            line.find_first_not_of(" \t", start + name.size()) != colon) {
            continue;
        }
        const std::size_t value = line.find_first_not_of(' ', colon + 1);
        // The first matching line wins, and a line with nothing after its colon gives empty.
        return value == std::string::npos ? std::string() : line.substr(value);
    }
    return std::string();
}

}  // namespace

LinkReading ReadLinkWithLnkinfo(const std::string& path) {
    LinkReading reading;
    reading.output = LnkinfoOutput(path);
    reading.localPath = ReportedValue(reading.output, "Local path");
    reading.iconLocation = ReportedValue(reading.output, "Icon location");
    reading.iconIndex = ReportedValue(reading.output, "Icon index");
    return reading;
}

std::string LnkinfoOutput(const std::string& path) {
    // Read in its own code page, a Windows shortcut's path holds the folder's own name.
    const std::string codePage = AnsiCodePageName();
    // An empty name leaves out the -c option, and lnkinfo then reads with its own default.
    const std::string option = codePage.empty() ? "" : "-c " + codePage + " ";
    // The echo after || makes a missing or failing lnkinfo still print something a test can show.
    return HostCommandOutput(
        "lnkinfo " + option +
            "\"$1\" || echo lnkinfo failed or is missing: apt-get install liblnk-utils",
        {path});
}
