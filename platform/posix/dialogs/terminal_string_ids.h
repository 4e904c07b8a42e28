#pragma once

// Strings of the program's resource script that the terminal dialog shows: the script
// includes these ids (through ui/resource_ids.h), so the stand-in needs nothing above it.
// Plain macros, so that the resource compiler reads them too.

#define TERMINAL_KEY_HELP_STRING 1504
#define TERMINAL_CONFIRM_STRING 1505
