#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// Runs the built program with these arguments, stdin from /dev/null (no terminal), the
// test's environment with the given NAME=VALUE variables set over it, and stderr into
// errorsPath (inherited when empty). Returns the exit code; when a signal ended the
// program, -1 with the signal added to *errors.
int RunProgramProcess(const std::vector<std::string>& arguments,
                      const std::vector<std::string>& variables, const std::string& errorsPath,
                      std::string* errors);

// The same in two steps: starts the program, then waits for its end (the exit code, or
// -1 with the signal added to *errors).
pid_t StartProgramProcess(const std::vector<std::string>& arguments,
                          const std::vector<std::string>& variables, const std::string& errorsPath);
// The same with another command line before the arguments: a program and its first
// arguments (for example setpriv, its options and the program).
pid_t StartCommandProcess(const std::vector<std::string>& command,
                          const std::vector<std::string>& arguments,
                          const std::vector<std::string>& variables, const std::string& errorsPath);
int WaitForProgramProcess(pid_t child, std::string* errors);

// Waits for the program's end at most bound: the exit code, or -1 with the reason added to
// *errors when a signal ended it or it was still running (it is then killed).
int WaitForProgramProcessWithin(pid_t child, std::chrono::seconds bound, std::string* errors);
