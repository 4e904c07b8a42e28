/*
 * Chooses and runs a mode from the launch options. Run scans the command line into LaunchSettings,
 * drops paths the program cannot reach exactly, starts the run log, and reads the parameters file,
 * which can set only the mode. It then dispatches on ModeNumber to one of four mode classes, each
 * of which reads the command line again. The constructor must clear LaunchSettings first, since
 * that global is filled only by the handlers assigning the options they find.
 */
#include "launch/launcher.h"

#include <cstdint>
#include <limits>
#include <string>

#include "common/ascii_text.h"
#include "consent/consent_mode.h"
#include "launch/idle_mode.h"
#include "launch/launch_settings.h"
#include "platform/diagnostics.h"
#include "platform/file_name_rules.h"
#include "platform/reserved_device_path.h"
#include "removal/removal_mode.h"
#include "settings/command_line_path.h"
#include "settings/option_scanner.h"
#include "settings/parameters_encoding.h"
#include "settings/parameters_file_reader.h"
#include "settings/setting_value.h"
#include "settings/settings_account.h"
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
    LaunchSettings.ParametersLookLikeUtf8 = false;
    LaunchSettings.LogFilePath.Clear();
}

int Launcher::Run(const char* commandLine) {
    // A scan result of 0 ends the run with 1, before anything is logged or read.
    if (ScanOptions(commandLine, LaunchOptionHandler) == 0) return 1;
    // A file named beyond what the program can reach exactly is neither read nor written.
    UseExactCommandLinePath(LaunchSettings.ParametersFilePath);
    UseExactCommandLinePath(LaunchSettings.RunReportPath);
    UseExactCommandLinePath(LaunchSettings.LogFilePath);
    // Set once from the command line so the log sees it, and again after the file may have
    // replaced the mode.
    platform::SetRunMode(LaunchSettings.Mode.c_str());
    const char* logFile = LaunchSettings.LogFilePath.c_str();
    // The log starts only for a nonempty name that is not refused as a file name.
    if (*logFile != '\0' && !platform::RefusedAsFileName("run log", logFile)) {
        platform::StartRunLog(logFile);
    }
    const char* parametersFile = LaunchSettings.ParametersFilePath.c_str();
    // Said here once; every reader of the file then takes it for a missing one.
    if (*parametersFile != '\0' && !platform::RefusedAsDevice("parameters file", parametersFile) &&
        ReadParametersFile(parametersFile, LaunchParameterHandler) == 0) {
        return 1;
    }
    platform::SetRunMode(LaunchSettings.Mode.c_str());
    // Said once, by the first reading: each mode reads the file again.
    if (LaunchSettings.ParametersLookLikeUtf8) ReportUtf8LookingParametersFile(parametersFile);
    // A mode missing from both the command line and the file is reported and still ends with 1.
    if (LaunchSettings.Mode.empty()) {
        ReportSettingsRead(commandLine, parametersFile);
        platform::ReportSkipped("the run: no mode given");
        return 1;
    }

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
        // Every number not matched above lands here, 0 and negatives included, and only this path
        // returns 0.
        default:
            ReportSettingsRead(commandLine, parametersFile);
            platform::ReportSkipped("the run: mode " + std::string(LaunchSettings.Mode.c_str()) +
                                    " is none of 1, 2 and 3");
            return 0;
    }
}

// Names are matched ignoring ASCII case, and unknown names are ignored.
int LaunchOptionHandler(const char* name, const char* value) {
    if (EqualsIgnoringAsciiCase(name, "mode")) {
        AssignSetting(LaunchSettings.Mode, name, value);
    } else if (EqualsIgnoringAsciiCase(name, "rtpfilename")) {
        AssignSetting(LaunchSettings.RunReportPath, name, value);
    } else if (EqualsIgnoringAsciiCase(name, "parametersfilepath")) {
        AssignSetting(LaunchSettings.ParametersFilePath, name, value);
    } else if (EqualsIgnoringAsciiCase(name, "logfilename")) {
        AssignSetting(LaunchSettings.LogFilePath, name, value);
    }
    return 1;
}

int LaunchParameterHandler(const char* section, const char* key, const char* value) {
    if (!EqualsIgnoringAsciiCase(section, "parameters")) return 1;
    if (EqualsIgnoringAsciiCase(key, "mode")) AssignSetting(LaunchSettings.Mode, key, value);
    // Every value of the section is checked, whatever its key, so a single UTF-8-looking value
    // raises the flag.
    if (LooksLikeUtf8(value)) LaunchSettings.ParametersLookLikeUtf8 = true;
    return 1;
}

// Reads like atoi but clamps instead of overflowing: "  +3x" gives 3, "abc" gives 0, "99999999999"
// gives INT_MAX and "-99999999999" gives INT_MIN.
int ModeNumber(const char* text) {
    while (IsAsciiWhitespace(*text)) ++text;
    const bool negative = *text == '-';
    if (*text == '+' || *text == '-') ++text;

    // The limit is INT_MAX + 1 held in 64 bits, so that negating it still gives INT_MIN.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        // Growth stops once the magnitude reaches the limit; the largest step taken is below 2^31
        // times 10 plus 9, which fits easily in 64 bits.
        if (magnitude < kLimit) magnitude = magnitude * 10 + (*text - '0');
    }
    if (negative) return static_cast<int>(-(magnitude < kLimit ? magnitude : kLimit));
    return static_cast<int>(magnitude < kLimit ? magnitude : kLimit - 1);
}
