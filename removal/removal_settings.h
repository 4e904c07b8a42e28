#pragma once

#include "common/fixed_text.h"

using RemovalPathText = FixedText<260>;

// What a removal run is told about the book: the options setup was given, of which it reads
// those that name what setup made.
struct RemovalSettingsRecord {
    RemovalPathText TargetFileName;
    RemovalPathText TargetFilePath;  // the book's file: what its shortcuts lead to
    RemovalPathText ReaderScriptName;
    RemovalPathText ReaderScriptPath;
    RemovalPathText ImportFileName;
    RemovalPathText ImportFilePath;
    FixedText<1024> BookId;
    FixedText<1024> InstallDirectory;    // command line only
    FixedText<1024> ParametersFilePath;  // command line only
    bool InstallDirectoryOutOfReach = false;
};

extern RemovalSettingsRecord RemovalSettings;

void ResetRemovalSettings();

int RemovalOptionHandler(const char* name, const char* value);
int RemovalParameterHandler(const char* section, const char* key, const char* value);

// Reads the command line, then the parameters file, so file values win, as setup does;
// then joins the full paths to the install directory. False when either reading failed.
bool LoadRemovalSettings(const char* commandLine);
