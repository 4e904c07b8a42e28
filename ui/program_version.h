#pragma once

// The program's version, which the shipped file's version resource states: plain macros,
// so that the resource compiler reads them too.

#define PROGRAM_VERSION_MAJOR 1
#define PROGRAM_VERSION_MINOR 0
#define PROGRAM_VERSION_PATCH 0
#define PROGRAM_VERSION_TEXT "1.0.0"
