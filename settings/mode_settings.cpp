/*
 * Runs a mode's two settings readers in order, and reports what they read only when both succeed.
 */
#include "settings/mode_settings.h"

#include "settings/command_line_path.h"
#include "settings/settings_account.h"

bool ReadModeSettings(const char* commandLine, OptionHandler optionHandler,
                      FixedText<1024>& parametersFilePath, ParameterHandler parameterHandler) {
    if (ScanOptions(commandLine, optionHandler) == 0) return false;
    // A path with no exact form is cleared here, so no parameters file is read.
    UseExactCommandLinePath(parametersFilePath);
    if (!parametersFilePath.empty() &&
        ReadParametersFile(parametersFilePath.c_str(), parameterHandler) == 0) {
        return false;
    }
    ReportSettingsRead(commandLine, parametersFilePath.c_str());
    return true;
}
