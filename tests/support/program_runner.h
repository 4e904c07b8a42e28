#pragma once

#include <string>
#include <vector>

// The environment variable that points the process-level tests at another program, such
// as the shipped Windows file: a path, taken from the test programs' folder when relative.
inline constexpr char kTestProgramVariable[] = "WEBBOOK_TEST_PROGRAM";

// The program under test: the one that kTestProgramVariable names, else the test build of
// webbook-autorun, which sits beside the test programs.
std::string ProgramPath();

// Runs the program with these arguments, as a user would start it on this platform
// (argv on posix; on Windows one command-line text joined by the posix entry's rule, so
// both platforms scan the same text), with no terminal. Returns its exit code.
int RunProgram(const std::vector<std::string>& arguments);

// The command-line text (after the program's name) that these arguments give: the posix
// entry's rebuild, so both platforms scan the same text. Throws when the rebuild refuses
// the arguments.
std::string CommandLineText(const std::vector<std::string>& arguments);

// True when the program receives its arguments as a list and rebuilds the text itself
// (posix), false when it receives the one text (Windows): only a list can be refused.
bool ProgramReceivesArgumentList();
