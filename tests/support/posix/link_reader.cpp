/*
 * Returns what lnkinfo prints for the shortcut at path; its exit status is discarded.
 */
#include "tests/support/link_reader.h"

#include "tests/support/posix/command_output.h"

std::string LnkinfoOutput(const std::string& path) {
    int status = 0;
    return CommandOutput({"lnkinfo", path}, "liblnk-utils", &status);
}
