#pragma once

#include <string>
#include <vector>

// The built webbook-autorun program, which sits beside the test programs.
std::string ProgramPath();

// Runs the program with these arguments, as a user would start it on this platform
// (argv on posix; on Windows one command-line text joined by the posix entry's rule, so
// both platforms scan the same text), with no terminal. Returns its exit code.
int RunProgram(const std::vector<std::string>& arguments);
