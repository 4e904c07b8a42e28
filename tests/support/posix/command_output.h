#pragma once

#include <string>
#include <vector>

// What a program of the system writes on stdout and stderr together, started directly
// with these arguments (the first its name, looked up in the test's PATH) and the test's
// environment with the NAME=VALUE variables set over it; *status receives its exit code,
// or -1 when it could not be started or did not exit. A program that cannot be started
// answers why, with the Debian package that brings it.
std::string CommandOutput(const std::vector<std::string>& arguments, const std::string& package,
                          int* status, const std::vector<std::string>& variables = {});
