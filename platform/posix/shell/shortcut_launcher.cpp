#include "platform/shortcut_launcher.h"


#include "platform/posix/files/home_folder.h"
#include "platform/posix/shell/desktop_entry_format.h"
#include "platform/posix/shell/desktop_launcher.h"
#include "platform/posix/files/posix_path.h"

namespace platform {
bool ShortcutLauncherPath(const char* linkPath, std::string* launcherPath) {
    *launcherPath = posix_shell_link::LauncherPathFor(posix_files::PosixPath(linkPath));
    return true;
}

// The target as the shell link object wrote it into the launcher: a full posix path.
bool LauncherOpens(const std::string& launcherText, const char* targetPath) {
    std::string target = posix_files::PosixPath(targetPath);
    return posix_folders::AbsolutePath(&target) &&
           posix_shell_link::DesktopEntryOpens(launcherText, target);
}

}  // namespace platform
