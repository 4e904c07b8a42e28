#pragma once

#include <string>
#include <vector>

namespace platform {

// Rebuilds the one command-line text that Windows hands a program from a list of
// arguments, so that the option scanner reads what a posix user meant: option names
// pass as they stand, values that hold blanks, "-" or "/" are quoted.
std::string JoinCommandLineArguments(const std::vector<std::string>& arguments);

}  // namespace platform
