/*
 * Fills the global RemovalSettings from setup's option names. LoadRemovalSettings gives the
 * command line and then the parameters file to ReadModeSettings, whose two handlers both land in
 * AssignNamed. It then makes the install directory exact and joins the file names onto it. Tables
 * of member pointers let one loop clear or fill the record.
 */
#include "removal/removal_settings.h"

#include <iterator>
#include <string>

#include "common/ascii_text.h"
#include "platform/diagnostics.h"
#include "settings/command_line_path.h"
#include "settings/mode_settings.h"
#include "settings/setting_value.h"
#include "settings/silent_option.h"

RemovalSettingsRecord RemovalSettings;

namespace {

using NameField = RemovalPathText RemovalSettingsRecord::*;
using LongField = FixedText<1024> RemovalSettingsRecord::*;

// Each row sets exactly one of the two member pointers, which picks the field's text capacity.
struct NamedField {
    const char* name;
    NameField nameField;
    LongField longField;
};

// Setup's option names; the parameters file takes the first four, as it does for setup.
constexpr NamedField kRemovalOptions[] = {
    {"targetfilepath", &RemovalSettingsRecord::TargetFileName, nullptr},
    {"readerJSpath", &RemovalSettingsRecord::ReaderScriptName, nullptr},
    {"importtoliradofilename", &RemovalSettingsRecord::ImportFileName, nullptr},
    {"autorunbookid", nullptr, &RemovalSettingsRecord::BookId},
    {"installdirectory", nullptr, &RemovalSettingsRecord::InstallDirectory},
    {"parametersfilepath", nullptr, &RemovalSettingsRecord::ParametersFilePath},
};
// The parameters file may set only the first four rows of kRemovalOptions; the install directory
// and parameters file path come from the command line alone.
constexpr int kFileKeyCount = 4;

struct JoinedPath {
    NameField name;
    NameField fullPath;
};

constexpr JoinedPath kJoinedPaths[] = {
    {&RemovalSettingsRecord::TargetFileName, &RemovalSettingsRecord::TargetFilePath},
    {&RemovalSettingsRecord::ReaderScriptName, &RemovalSettingsRecord::ReaderScriptPath},
    {&RemovalSettingsRecord::ImportFileName, &RemovalSettingsRecord::ImportFilePath},
};

void AssignNamed(const char* name, const char* value, int candidateCount) {
    // Taken, not used: a removal shows no dialog either way, and an uninstaller passes the
    // same options as its book.
    bool silent = false;
    // Silent options are taken here and never reach the table; a name matching no row is ignored.
    if (AssignSilentOption(name, value, &silent)) return;
    for (int index = 0; index < candidateCount; ++index) {
        const NamedField& option = kRemovalOptions[index];
        if (!EqualsIgnoringAsciiCase(name, option.name)) continue;
        if (option.nameField != nullptr) {
            AssignSetting(RemovalSettings.*option.nameField, name, value);
        } else {
            AssignSetting(RemovalSettings.*option.longField, name, value);
        }
        return;
    }
}

// As setup joins them, so that each names the file setup made.
void JoinRemovalPaths() {
    // Without an install directory no full path is made, and an empty file name leaves its path
    // empty; e.g. directory C:\Books and name book.pdf give C:\Books\book.pdf.
    if (RemovalSettings.InstallDirectory.empty()) return;
    for (const JoinedPath& path : kJoinedPaths) {
        const RemovalPathText& name = RemovalSettings.*path.name;
        if (name.empty()) continue;
        const std::string joined =
            std::string(RemovalSettings.InstallDirectory.c_str()) + '\\' + name.c_str();
        // A joined path too long for its field is reported; the other paths are still joined.
        if (!(RemovalSettings.*path.fullPath).Assign(joined.c_str())) {
            platform::ReportRefusal("path " + joined + " not made: it is longer than " +
                                    std::to_string(RemovalPathText::kCapacity - 1) + " characters");
        }
    }
}

}  // namespace

void ResetRemovalSettings() {
    for (const NamedField& option : kRemovalOptions) {
        if (option.nameField != nullptr) (RemovalSettings.*option.nameField).Clear();
        if (option.longField != nullptr) (RemovalSettings.*option.longField).Clear();
    }
    for (const JoinedPath& path : kJoinedPaths) (RemovalSettings.*path.fullPath).Clear();
    RemovalSettings.InstallDirectoryOutOfReach = false;
}

int RemovalOptionHandler(const char* name, const char* value) {
    AssignNamed(name, value, static_cast<int>(std::size(kRemovalOptions)));
    return 1;
}

int RemovalParameterHandler(const char* section, const char* key, const char* value) {
    // Only keys of the section named parameters, in any ASCII case, are taken.
    if (EqualsIgnoringAsciiCase(section, "parameters")) AssignNamed(key, value, kFileKeyCount);
    return 1;
}

bool LoadRemovalSettings(const char* commandLine) {
    if (!ReadModeSettings(commandLine, RemovalOptionHandler, RemovalSettings.ParametersFilePath,
                          RemovalParameterHandler)) {
        return false;
    }
    // An install directory with no exact form is cleared and flagged, which Run refuses;
    // JoinRemovalPaths then finds it empty and joins nothing.
    RemovalSettings.InstallDirectoryOutOfReach =
        !UseExactCommandLinePath(RemovalSettings.InstallDirectory);
    JoinRemovalPaths();
    return true;
}
