/*
 * Reports each command-line option and parameters-file key with its value, and whether the program
 * read it. ReportSettingsRead rescans the command line and rereads the file with handlers that
 * look up SettingWasRead instead of taking settings. The account is therefore true only after the
 * mode's own reading has marked what it took. keysInFile is shared between ReportParameter and
 * ReportSettingsRead so a file that gave keys can be told apart from one that gave none.
 */
#include "settings/settings_account.h"

#include <string>
#include <vector>

#include "common/ascii_text.h"
#include "platform/diagnostics.h"
#include "platform/file_system.h"
#include "platform/reserved_device_path.h"
#include "settings/option_scanner.h"
#include "settings/parameters_file_reader.h"
#include "settings/setting_value.h"

namespace {

constexpr char kReadByNone[] = ": no part of the program reads it";

std::string Setting(const char* what, const char* name, const char* value) {
    return std::string(what) + " " + name + " = \"" + value + "\"";
}

int ReportOption(const char* name, const char* value) {
    const std::string option = Setting("option", name, value);
    if (SettingWasRead(SettingSource::kCommandLine, name)) {
        platform::ReportDone(option + " read");
    } else {
        platform::ReportSkipped(option + kReadByNone +
                                " (a value holding - or / ends there unless it is quoted)");
    }
    // Returning 1 keeps the scan going, so every option on the line is reported.
    return 1;
}

int keysInFile = 0;

int ReportParameter(const char* section, const char* key, const char* value) {
    ++keysInFile;
    // The section name is compared without regard to ASCII case. A key of any other section is
    // reported as passed over, whatever its name.
    if (!EqualsIgnoringAsciiCase(section, "parameters")) {
        platform::ReportSkipped(Setting("parameters file key", key, value) + " of section [" +
                                section + "] passed over: only [parameters] is read");
    } else if (SettingWasRead(SettingSource::kParametersFile, key)) {
        platform::ReportDone(Setting("parameters file key", key, value) + " read");
    } else {
        platform::ReportSkipped(Setting("parameters file key", key, value) + kReadByNone);
    }
    return 1;
}

}  // namespace

void ReportSettingsRead(const char* commandLine, const char* parametersFile) {
    ScanOptions(commandLine, ReportOption);
    // A device's name was refused where the file was first named.
    if (parametersFile == nullptr || *parametersFile == '\0' ||
        platform::PathNamesReservedDevice(parametersFile)) {
        return;
    }
    const std::string file = "parameters file " + std::string(parametersFile);
    if (!platform::FileOrFolderExists(parametersFile)) {
        platform::ReportSkipped(
            file + " not read: " + platform::SystemErrorText(2 /* ERROR_FILE_NOT_FOUND */));
        return;
    }
    // Reset before each read so that a count from an earlier call is not added in.
    keysInFile = 0;
    ReadParametersFile(parametersFile, ReportParameter);
    // The result of ReadParametersFile is not looked at; whether any key reached the handler
    // decides the message.
    if (keysInFile == 0) {
        platform::ReportSkipped(file + " gave no key: it is empty, or cannot be read");
    } else {
        platform::ReportDone(file + " read");
    }
}
