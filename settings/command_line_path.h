#pragma once

#include "common/fixed_text.h"

// Makes a path field that an option filled name what the command line named, in the form
// the platform's calls open (on Windows a short form where the code page could not hold
// the name). An empty field stays empty. A path with no such form leaves the field empty
// and gives false: whatever needed it is skipped, never done on a look-alike path.
bool UseExactCommandLinePath(FixedText<1024>& path);
