#pragma once

#include <string>

namespace platform::posix_folders {

// The user's home folder: $HOME, else the password database's. False when neither is known.
bool HomeFolder(std::string* folder);

// The user's data folder: $XDG_DATA_HOME when it is absolute, else ~/.local/share. False
// when neither is known.
bool DataHomeFolder(std::string* folder);

// The path (of a folder or a file) made absolute against the working folder, so that it
// keeps naming the same place when the working folder changes. False when the working
// folder cannot be read.
bool AbsolutePath(std::string* path);

}  // namespace platform::posix_folders
