#include "launch/launcher.h"

#include <cstdint>
#include <limits>

#include "common/ascii_text.h"
#include "consent/consent_mode.h"
#include "launch/idle_mode.h"
#include "launch/launch_settings.h"
#include "platform/reserved_device_path.h"
#include "removal/removal_mode.h"
#include "settings/command_line_path.h"
#include "settings/option_scanner.h"
#include "settings/parameters_file_reader.h"
#include "settings/setting_value.h"
#include "setup/setup_mode.h"

LaunchSettingsRecord LaunchSettings;

namespace {

constexpr int kConsentMode = 1;
constexpr int kSetupMode = 2;
constexpr int kIdleMode = 3;
constexpr int kRemovalMode = 4;

}  // namespace

Launcher::Launcher() {
    LaunchSettings.Mode.Clear();
    LaunchSettings.ParametersFilePath.Clear();
    LaunchSettings.RunReportPath.Clear();
}

int Launcher::Run(const char* commandLine) {
    if (ScanOptions(commandLine, LaunchOptionHandler) == 0) return 1;
    // A file named beyond what the program can reach exactly is neither read nor written.
    UseExactCommandLinePath(LaunchSettings.ParametersFilePath);
    UseExactCommandLinePath(LaunchSettings.RunReportPath);
    const char* parametersFile = LaunchSettings.ParametersFilePath.c_str();
    // Said here once; every reader of the file then takes it for a missing one.
    if (*parametersFile != '\0' && !platform::RefusedAsDevice("parameters file", parametersFile) &&
        ReadParametersFile(parametersFile, LaunchParameterHandler) == 0) {
        return 1;
    }
    if (LaunchSettings.Mode.empty()) return 1;

    switch (ModeNumber(LaunchSettings.Mode.c_str())) {
        case kConsentMode: {
            ConsentMode mode;
            return mode.Run(commandLine);
        }
        case kSetupMode: {
            SetupMode mode;
            return mode.Run(commandLine);
        }
        case kIdleMode: {
            IdleMode mode;
            return mode.Run(commandLine);
        }
        case kRemovalMode: {
            RemovalMode mode;
            return mode.Run(commandLine);
        }
        default:
            return 0;
    }
}

int LaunchOptionHandler(const char* name, const char* value) {
    if (EqualsIgnoringAsciiCase(name, "mode")) {
        AssignSetting(LaunchSettings.Mode, name, value);
    } else if (EqualsIgnoringAsciiCase(name, "rtpfilename")) {
        AssignSetting(LaunchSettings.RunReportPath, name, value);
    } else if (EqualsIgnoringAsciiCase(name, "parametersfilepath")) {
        AssignSetting(LaunchSettings.ParametersFilePath, name, value);
    }
    return 1;
}

int LaunchParameterHandler(const char* section, const char* key, const char* value) {
    if (EqualsIgnoringAsciiCase(section, "parameters") && EqualsIgnoringAsciiCase(key, "mode")) {
        AssignSetting(LaunchSettings.Mode, key, value);
    }
    return 1;
}

int ModeNumber(const char* text) {
    while (IsAsciiWhitespace(*text)) ++text;
    const bool negative = *text == '-';
    if (*text == '+' || *text == '-') ++text;

    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (magnitude < kLimit) magnitude = magnitude * 10 + (*text - '0');
    }
    if (negative) return static_cast<int>(-(magnitude < kLimit ? magnitude : kLimit));
    return static_cast<int>(magnitude < kLimit ? magnitude : kLimit - 1);
}
