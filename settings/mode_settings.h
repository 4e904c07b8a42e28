#pragma once

#include "common/fixed_text.h"
#include "settings/option_scanner.h"
#include "settings/parameters_file_reader.h"

// Fills a mode's settings record: the command line through its option handler, then, when
// the scan named one, the parameters file through its parameter handler, so the file's
// values win. The parameters file's path is made the exact one first; a file that has no
// exact path reads as a missing file does. False when either reading failed: the mode then
// does nothing.
bool ReadModeSettings(const char* commandLine, OptionHandler optionHandler,
                      FixedText<1024>& parametersFilePath, ParameterHandler parameterHandler);
