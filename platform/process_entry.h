#pragma once

#include "platform/module.h"

// The program's entry steps, called by the platform's process entry (WinMain on Windows,
// main on posix) with the instance handle and the command-line text that follows the
// program's own name. The result is the process exit code.
int ProgramEntry(platform::ModuleHandle instance, const char* commandLine);
