#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace platform::posix_shell {

// Runs a program of the system (looked up in PATH) with these arguments, the first being
// its name: directly, never through a shell, with no input and its output discarded, and
// waits for its end, at most for the bound; past it the program is killed. True when it
// ended with status 0; otherwise *failure says why, to follow the program's name.
bool RunHelperProgram(const std::vector<std::string>& arguments, std::chrono::milliseconds bound,
                      std::string* failure);

}  // namespace platform::posix_shell
