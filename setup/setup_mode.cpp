/*
 * Runs the setup steps in a fixed order after the settings are loaded. Every step reports or skips
 * its own failures, so a failed step never stops the ones after it.
 */
#include "setup/setup_mode.h"

#include <string>

#include "registry/registry_layout.h"
#include "setup/end_of_extraction_dialog.h"
#include "setup/import_marker.h"
#include "setup/install_directory_record.h"
#include "setup/installation_record.h"
#include "setup/reader_script.h"
#include "setup/setup_settings.h"
#include "setup/shortcut_maker.h"

SetupMode::SetupMode() { ResetSetupSettings(); }

int SetupMode::Run(const char* commandLine) {
    // When the settings cannot be read, no step runs, but the result is still 1.
    if (!LoadSetupSettings(commandLine)) return 1;
    // Must come before WriteReaderScript, which reads TrackingAllowed.
    SetupSettings.TrackingAllowed = ReadTrackingFlag();
    RecordInstallDirectory();
    RecordInstalledFolder();
    WriteReaderScript();
    std::string openShortcut;
    CreateOpenShortcut(SetupSettings.TargetFilePath.c_str(), SetupSettings.OpenShortcutName.c_str(),
                       SetupSettings.IconFilePath.c_str(), &openShortcut);
    // An empty path means that no shortcut was made, so nothing is recorded.
    if (!openShortcut.empty()) {
        RecordMadeShortcut(registry_layout::kOpenShortcutValue, openShortcut);
    }
    WriteImportMarker(SetupSettings.ImportFilePath.c_str());
    if (SetupSettings.Silent) {
        FinishWithoutDialog();
    } else {
        ShowEndOfExtractionDialog();
    }
    return 1;
}
