#include "platform/shortcut_launcher.h"

#include <algorithm>

#include "platform/posix/files/home_folder.h"
#include "platform/posix/shell/desktop_entry_format.h"
#include "platform/posix/shell/desktop_launcher.h"

namespace platform {
namespace {

std::string PosixPath(const char* path) {
    std::string posixPath(path);
    std::replace(posixPath.begin(), posixPath.end(), '\\', '/');
    return posixPath;
}

}  // namespace

bool ShortcutLauncherPath(const char* linkPath, std::string* launcherPath) {
    *launcherPath = posix_shell_link::LauncherPathFor(PosixPath(linkPath));
    return true;
}

// The target as the shell link object wrote it into the launcher: a full posix path.
bool LauncherOpens(const std::string& launcherText, const char* targetPath) {
    std::string target = PosixPath(targetPath);
    return posix_folders::AbsolutePath(&target) &&
           posix_shell_link::DesktopEntryOpens(launcherText, target);
}

}  // namespace platform
