#pragma once

#include <string>
#include <vector>

// Runs the built program where the dialog of template templateId cannot be created, as
// RunProgram runs it otherwise, and returns its exit code: on posix with no terminal and
// no dialog script, so no dialog can be shown; on Windows a copy of the program from
// which that template was removed.
int RunProgramWithoutDialog(int templateId, const std::vector<std::string>& arguments);
