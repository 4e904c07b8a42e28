#pragma once

// What Linux desktops' own tools make of the launchers and file types the program leaves:
// desktop-file-validate, gio launch, gio info, xdg-mime and mimetype.

#include <map>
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

// The icon names GIO gives the file, best first, for a user whose data folder is dataFolder.
std::string FileIconsByGio(const std::string& path, const std::string& dataFolder);

// Empty when a D-Bus session and GVfs's metadata store can be started here (dbus-run-session,
// gvfsd-metadata); otherwise what is missing, and the Debian packages that bring it.
std::string MissingMetadataStore();

// The file's GIO metadata ("metadata::trusted" -> "true", ...) as `gio info` reads it in a
// D-Bus session of its own, from the metadata store of a user whose data folder is
// dataFolder.
std::map<std::string, std::string> GioMetadata(const std::string& path,
                                               const std::string& dataFolder);

// The SHA-256 of the file, as sha256sum gives it.
std::string Sha256Sum(const std::string& path);
