/*
 * Idle mode only reports which settings were read and that nothing was done, then returns 1.
 */
#include "launch/idle_mode.h"

#include "launch/launch_settings.h"
#include "platform/diagnostics.h"
#include "settings/settings_account.h"

int IdleMode::Run(const char* commandLine) {
    ReportSettingsRead(commandLine, LaunchSettings.ParametersFilePath.c_str());
    platform::ReportDone("idle run: nothing to do");
    return 1;
}
