#pragma once

#include <cstdint>

#include "common/fixed_text.h"

// File names relative to the install directory, and the full paths joined from them.
using SetupPathText = FixedText<260>;

struct SetupSettingsRecord {
    SetupPathText DesktopShortcutName;  // the dialog writes the reader's edit back here
    SetupPathText OpenShortcutName;
    SetupPathText ImportFileName;
    SetupPathText ImportFilePath;  // empty: no import marker, no book file type
    SetupPathText IconFileName;
    SetupPathText IconFilePath;
    SetupPathText TargetFileName;
    SetupPathText TargetFilePath;
    SetupPathText ReaderScriptName;
    SetupPathText ReaderScriptPath;      // empty: no reader script
    FixedText<1024> BookId;              // names the book key below the referrals key
    FixedText<1024> InstallDirectory;    // command line only
    FixedText<1024> ParametersFilePath;  // command line only; empty: no parameters file
    std::int32_t TrackingAllowed = 0;    // non-zero when the reader allowed tracking
    bool Silent = false;                 // option "silent" 1: nobody is there to answer
    // The command line named an install directory that has no exact path: it is emptied,
    // and not recorded either.
    bool InstallDirectoryOutOfReach = false;
};

extern SetupSettingsRecord SetupSettings;

// Empties every text, counts tracking as not allowed and the run as not silent.
void ResetSetupSettings();

int SetupOptionHandler(const char* name, const char* value);
int SetupParameterHandler(const char* section, const char* key, const char* value);

// Reads the command line, then the parameters file it names, so file values win; then
// makes the install directory its exact path and joins the full paths. False when either reading
// failed: the run then does nothing.
bool LoadSetupSettings(const char* commandLine);

// Sets each full path from the install directory, a backslash and its name, when both are
// given. A path longer than its field is not made: a cut path could name another file.
void JoinInstallPaths();
