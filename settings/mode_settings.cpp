#include "settings/mode_settings.h"

bool ReadModeSettings(const char* commandLine, OptionHandler optionHandler,
                      const FixedText<1024>& parametersFilePath,
                      ParameterHandler parameterHandler) {
    if (ScanOptions(commandLine, optionHandler) == 0) return false;
    return parametersFilePath.empty() ||
           ReadParametersFile(parametersFilePath.c_str(), parameterHandler) != 0;
}
