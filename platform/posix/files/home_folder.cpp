/*
 * Finds the user's home and data folders from the environment, falling back to the password
 * database, and makes relative paths absolute against the working folder.
 */
#include "platform/posix/files/home_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform::posix_folders {

bool HomeFolder(std::string* folder) {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset, so the password database entry for the real user id is tried
    // next.
    if (home == nullptr || *home == '\0') {
        const struct passwd* user = getpwuid(getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || *home == '\0') return false;
    *folder = home;
    return true;
}

bool DataHomeFolder(std::string* folder) {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored and the home folder's default is used instead.
    if (dataHome != nullptr && dataHome[0] == '/') {
        *folder = dataHome;
        return true;
    }
    if (!HomeFolder(folder)) return false;
    *folder += "/.local/share";
    return true;
}

bool AbsolutePath(std::string* path) {
    if (!path->empty() && (*path)[0] == '/') return true;
    char workingFolder[4096];
    // Fails when the working folder does not fit the 4096-byte buffer or cannot be read.
    if (getcwd(workingFolder, sizeof workingFolder) == nullptr) return false;
    *path = std::string(workingFolder) + '/' + *path;
    return true;
}

}  // namespace platform::posix_folders
