#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// Rebuilds the one command-line text that Windows hands a program from a list of
// arguments, so that the option scanner reads back each option and its value as the
// arguments give them: option names pass as they stand, values are quoted where they
// need it, and a value that is one whole quoted token passes as it stands and is read
// without its quotes. None when an argument cannot be written so; *refusal then names
// the argument and why, on one line.
std::optional<std::string> JoinCommandLineArguments(const std::vector<std::string>& arguments,
                                                    std::string* refusal);

}  // namespace platform
