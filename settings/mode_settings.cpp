#include "settings/mode_settings.h"

#include "settings/command_line_path.h"

bool ReadModeSettings(const char* commandLine, OptionHandler optionHandler,
                      FixedText<1024>& parametersFilePath, ParameterHandler parameterHandler) {
    if (ScanOptions(commandLine, optionHandler) == 0) return false;
    UseExactCommandLinePath(parametersFilePath);
    return parametersFilePath.empty() ||
           ReadParametersFile(parametersFilePath.c_str(), parameterHandler) != 0;
}
