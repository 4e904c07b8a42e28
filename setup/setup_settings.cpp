/*
 * Fills the global SetupSettings from the command line and then from the parameters file, through
 * two handlers that share one table of option names. Each table entry names exactly one field,
 * either a name field or a long text field. After both sources are read, the install directory is
 * checked and reported, and each full path is joined from it and its file name. ResetSetupSettings
 * clears every text through the same two tables.
 */
#include "setup/setup_settings.h"

#include <iterator>
#include <string>

#include "common/ascii_text.h"
#include "platform/diagnostics.h"
#include "platform/file_system.h"
#include "settings/command_line_path.h"
#include "settings/mode_settings.h"
#include "settings/setting_value.h"
#include "settings/silent_option.h"

// The one record that every setup step reads, and that the dialog writes back into.
SetupSettingsRecord SetupSettings;

namespace {

using NameField = SetupPathText SetupSettingsRecord::*;
using LongField = FixedText<1024> SetupSettingsRecord::*;

// Each option fills one field, a name or a longer text.
struct NamedField {
    const char* name;
    // Exactly one of nameField and longField is set in each entry; the other is null.
    NameField nameField;
    LongField longField;
};

// The parameters file takes the first seven only: it cannot move the install directory or
// name another parameters file.
constexpr NamedField kSetupOptions[] = {
    {"desktopshortcutname", &SetupSettingsRecord::DesktopShortcutName, nullptr},
    {"openshortcutname", &SetupSettingsRecord::OpenShortcutName, nullptr},
    {"importtoliradofilename", &SetupSettingsRecord::ImportFileName, nullptr},
    {"targetfilepath", &SetupSettingsRecord::TargetFileName, nullptr},
    {"shortcuticonpath", &SetupSettingsRecord::IconFileName, nullptr},
    {"readerJSpath", &SetupSettingsRecord::ReaderScriptName, nullptr},
    {"autorunbookid", nullptr, &SetupSettingsRecord::BookId},
    {"installdirectory", nullptr, &SetupSettingsRecord::InstallDirectory},
    {"parametersfilepath", nullptr, &SetupSettingsRecord::ParametersFilePath},
};
// The first seven entries end with autorunbookid, so the last two entries are read from the
// command line only.
constexpr int kFileKeyCount = 7;

struct JoinedPath {
    NameField name;
    NameField fullPath;
};

// In the order they are joined.
constexpr JoinedPath kJoinedPaths[] = {
    {&SetupSettingsRecord::IconFileName, &SetupSettingsRecord::IconFilePath},
    {&SetupSettingsRecord::TargetFileName, &SetupSettingsRecord::TargetFilePath},
    {&SetupSettingsRecord::ReaderScriptName, &SetupSettingsRecord::ReaderScriptPath},
    {&SetupSettingsRecord::ImportFileName, &SetupSettingsRecord::ImportFilePath},
};

// "silent" is checked first, from either source, and then the first entry whose name matches,
// ignoring ASCII case, takes the value. A name that matches no entry is ignored without a report.
void AssignNamed(const char* name, const char* value, int candidateCount) {
    if (AssignSilentOption(name, value, &SetupSettings.Silent)) return;
    for (int index = 0; index < candidateCount; ++index) {
        const NamedField& option = kSetupOptions[index];
        if (!EqualsIgnoringAsciiCase(name, option.name)) continue;
        if (option.nameField != nullptr) {
            AssignSetting(SetupSettings.*option.nameField, name, value);
        } else {
            AssignSetting(SetupSettings.*option.longField, name, value);
        }
        return;
    }
}

// Whether the steps have a folder to work in: each step then says what became of it.
void ReportInstallDirectory() {
    const char* folder = SetupSettings.InstallDirectory.c_str();
    // An out-of-reach folder has already been emptied, so this case must be tested before the
    // empty one.
    if (SetupSettings.InstallDirectoryOutOfReach) {
        platform::ReportRefusal(
            "install folder left: no name of it is one this system's code "
            "page can hold, so nothing is made in it");
    } else if (*folder == '\0') {
        platform::ReportSkipped(
            "install folder: no installdirectory given, so nothing is made in it");
    } else if (!platform::FileOrFolderExists(folder)) {
        // A folder that is given but does not exist is only reported; the paths are still joined
        // to it.
        platform::ReportRefusal("install folder " + std::string(folder) + " not found: " +
                                platform::SystemErrorText(3 /* ERROR_PATH_NOT_FOUND */));
    }
}

}  // namespace

void ResetSetupSettings() {
    // The two field tables together reach every text of the record.
    for (const NamedField& option : kSetupOptions) {
        if (option.nameField != nullptr) (SetupSettings.*option.nameField).Clear();
        if (option.longField != nullptr) (SetupSettings.*option.longField).Clear();
    }
    for (const JoinedPath& path : kJoinedPaths) (SetupSettings.*path.fullPath).Clear();
    SetupSettings.TrackingAllowed = 0;
    SetupSettings.Silent = false;
    SetupSettings.InstallDirectoryOutOfReach = false;
}

int SetupOptionHandler(const char* name, const char* value) {
    // The command line may set all nine entries.
    AssignNamed(name, value, static_cast<int>(std::size(kSetupOptions)));
    return 1;
}

int SetupParameterHandler(const char* section, const char* key, const char* value) {
    // Only keys of the "parameters" section are used, with the section name compared ignoring
    // ASCII case, and every key is limited to the first seven entries.
    if (EqualsIgnoringAsciiCase(section, "parameters")) AssignNamed(key, value, kFileKeyCount);
    return 1;
}

bool LoadSetupSettings(const char* commandLine) {
    // ParametersFilePath is filled by the command-line pass before the file it names is read.
    if (!ReadModeSettings(commandLine, SetupOptionHandler, SetupSettings.ParametersFilePath,
                          SetupParameterHandler)) {
        return false;
    }
    // Out of reach, the folder gets nothing joined to it, so nothing is made in a look-alike.
    SetupSettings.InstallDirectoryOutOfReach =
        !UseExactCommandLinePath(SetupSettings.InstallDirectory);
    ReportInstallDirectory();
    // Joined only after the report, so that a missing folder is said before any path is made from
    // it.
    JoinInstallPaths();
    return true;
}

void JoinInstallPaths() {
    // With no install directory, every full path stays as ResetSetupSettings left it, empty.
    if (SetupSettings.InstallDirectory.empty()) return;
    for (const JoinedPath& path : kJoinedPaths) {
        const SetupPathText& name = SetupSettings.*path.name;
        if (name.empty()) continue;
        const std::string joined =
            std::string(SetupSettings.InstallDirectory.c_str()) + '\\' + name.c_str();
        // The joined path must fit the field with one character to spare; a longer one is refused
        // rather than cut.
        if (!(SetupSettings.*path.fullPath).Assign(joined.c_str())) {
            platform::ReportRefusal("path " + joined + " not made: it is longer than " +
                                    std::to_string(SetupPathText::kCapacity - 1) + " characters");
        }
    }
}
