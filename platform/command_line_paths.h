#pragma once

#include <string>

namespace platform {

// A path that the command line gave (an option's value as the option scanner read it), in
// the form in which the program's calls open the very file or folder that the command line
// named: the value as it stands where the text held each character exactly; else, on
// Windows, where the ANSI code page could not hold a character of it, its short (8.3) form,
// or its folder's short form and its own name when the file is not there yet. False when
// there is no such form (a volume without short names, a folder that is not there) or the
// value could stand for more than one text of the command line: the steps that need the
// path are then skipped, and nothing is ever done on a look-alike path.
bool ExactPathFromCommandLine(const char* value, std::string* path);

}  // namespace platform
