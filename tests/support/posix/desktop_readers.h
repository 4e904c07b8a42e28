#pragma once

// What Linux desktops' own tools make of the launchers and file types the program leaves:
// desktop-file-validate, gio launch, xdg-mime and mimetype.

#include <optional>
#include <string>

#include "tests/support/recording_opener.h"

// Empty when desktop-file-validate finds no error in the launcher, its output otherwise.
std::string LauncherErrors(const std::string& launcherPath);

// What `gio launch` starts for the launcher, with a recording xdg-open first on PATH;
// nothing when nothing was started.
std::optional<RecordingOpener::Record> OpenedByGioLaunch(const std::string& launcherPath);

// The file's MIME type as xdg-mime answers it, and the type's description as mimetype
// gives it in French, for a user whose data folder (XDG_DATA_HOME) is dataFolder.
std::string FileTypeByXdgMime(const std::string& path, const std::string& dataFolder);
std::string FrenchTypeDescription(const std::string& path, const std::string& dataFolder);
