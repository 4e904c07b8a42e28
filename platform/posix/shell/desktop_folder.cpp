/*
 * Finds the user's desktop folder: WEBBOOK_DESKTOP_DIR when set, else XDG_DESKTOP_DIR from the
 * xdg-user-dirs file, else home/Desktop, made absolute in every case. DesktopFolderInUserDirs
 * reads that file's text line by line through UnquotedValue, and FindDesktopFolder tries each
 * source in turn. InDesktopFolder compares a path's parent folder with the desktop by device and
 * inode, so different spellings of one folder match.
 */
#include "platform/posix/shell/desktop_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "platform/posix/files/file_io.h"
#include "platform/posix/files/home_folder.h"
#include "platform/posix/status/system_status.h"

namespace platform::posix_folders {
namespace {

// sizeof counts the NUL, hence the - 1 at each use.
constexpr char kDesktopKey[] = "XDG_DESKTOP_DIR=";

// A shell-quoted "..." value as xdg-user-dirs writes it: a backslash keeps the next
// character, and only a leading $HOME is expanded.
bool UnquotedValue(const std::string& quoted, const std::string& home, std::string* value) {
    // The value must open with a quote and be at least two characters long; an unquoted value is
    // not read.
    if (quoted.size() < 2 || quoted.front() != '"') return false;
    std::string text;
    std::size_t index = 1;
    for (; index < quoted.size() && quoted[index] != '"'; ++index) {
        // A backslash at the very end has nothing to keep, so it is copied itself.
        if (quoted[index] == '\\' && index + 1 < quoted.size()) ++index;
        text += quoted[index];
    }
    if (index >= quoted.size()) return false;  // never closed
    // Only $HOME alone or followed by a slash is replaced. With home /home/u, "$HOME/Desktop"
    // becomes /home/u/Desktop, while "$HOMEX" stays as it is and fails the absolute check.
    if (text.compare(0, 5, "$HOME") == 0 && (text.size() == 5 || text[5] == '/')) {
        text = home + text.substr(5);
    }
    // A relative result is rejected, so the caller falls back to home/Desktop.
    if (text.empty() || text[0] != '/') return false;
    *value = text;
    return true;
}

std::string UserDirsPath(const std::string& home) {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules require.
    if (configHome != nullptr && configHome[0] == '/') {
        return std::string(configHome) + "/user-dirs.dirs";
    }
    return home + "/.config/user-dirs.dirs";
}

}  // namespace

bool DesktopFolderInUserDirs(const std::string& text, const std::string& home,
                             std::string* folder) {
    std::istringstream lines(text);
    std::string line;
    bool found = false;
    while (std::getline(lines, line)) {
        // Leading blanks are skipped; comments and other keys fail the prefix test and are passed
        // over.
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos ||
            line.compare(start, sizeof kDesktopKey - 1, kDesktopKey) != 0) {
            continue;
        }
        std::string value;
        std::string quoted = line.substr(start + sizeof kDesktopKey - 1);
        // A trailing CR from CRLF files, or trailing blanks, would keep the closing quote from
        // being last.
        while (!quoted.empty() && (quoted.back() == '\r' || quoted.back() == ' ')) {
            quoted.pop_back();
        }
        if (UnquotedValue(quoted, home, &value)) {
            *folder = value;  // the last setting wins, as when the shell reads the file
            found = true;
        }
    }
    return found;
}

namespace {

// quiet: a user-dirs file that cannot be read was said at the first look.
bool FindDesktopFolder(std::string* folder, std::string* reason, bool quiet) {
    const char* configured = std::getenv("WEBBOOK_DESKTOP_DIR");
    if (configured != nullptr && *configured != '\0') {
        *folder = configured;
    } else {
        std::string home;
        if (!HomeFolder(&home)) {
            *reason = "neither WEBBOOK_DESKTOP_DIR nor a home folder is known";
            return false;
        }
        posix_files::WholeFile userDirs;
        const std::string userDirsPath = UserDirsPath(home);
        const int error = posix_files::ReadWholeFile(userDirsPath, &userDirs);
        // A missing file or missing config folder is normal and not reported. Other read errors
        // are reported only when quiet is false.
        if (error != 0 && error != ENOENT && error != ENOTDIR && !quiet) {
            posix_status::Diagnose("file " + userDirsPath + " cannot be read (" +
                                   posix_files::FileErrorText(error) +
                                   "); the desktop is taken to be " + home + "/Desktop");
        }
        // Any read error, or a file with no usable line, falls back to home/Desktop.
        if (error != 0 || !DesktopFolderInUserDirs(userDirs.bytes, home, folder)) {
            *folder = home + "/Desktop";
        }
    }
    if (!AbsolutePath(folder)) {
        *reason = "the working folder cannot be read";
        return false;
    }
    return true;
}

}  // namespace

bool DesktopFolder(std::string* folder, std::string* reason) {
    return FindDesktopFolder(folder, reason, false);
}

bool InDesktopFolder(const std::string& path) {
    std::string desktop;
    std::string reason;
    if (!FindDesktopFolder(&desktop, &reason, true)) return false;
    // The folder holding path: a bare name lies in the working folder, and "/x" lies in "/".
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    struct stat desktopStatus;
    struct stat folderStatus;
    // Either stat failing means the path is not on the desktop.
    return posix_files::StatusAt(desktop, &desktopStatus) == 0 &&
           posix_files::StatusAt(folder, &folderStatus) == 0 &&
           desktopStatus.st_dev == folderStatus.st_dev &&
           desktopStatus.st_ino == folderStatus.st_ino;
}

}  // namespace platform::posix_folders
