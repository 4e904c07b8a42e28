/*
 * Derives the launcher's path and the shortcut's shown name from a shortcut path by taking off a
 * trailing ".lnk", and writes the launcher: its text from DesktopEntryText, then a new file, then
 * the trust marks.
 */
#include "platform/posix/shell/desktop_launcher.h"

#include <cerrno>

#include "platform/posix/files/file_io.h"
#include "platform/posix/shell/launcher_trust.h"

namespace platform::posix_shell_link {
namespace {

constexpr char kLinkExtension[] = ".lnk";
// Four characters: sizeof also counts the terminating NUL, which is taken off here.
constexpr std::size_t kLinkExtensionLength = sizeof kLinkExtension - 1;

bool HasLinkExtension(const std::string& path) {
    return path.size() >= kLinkExtensionLength &&
           path.compare(path.size() - kLinkExtensionLength, kLinkExtensionLength, kLinkExtension) ==
               0;
}

std::string WithoutLinkExtension(const std::string& path) {
    return HasLinkExtension(path) ? path.substr(0, path.size() - kLinkExtensionLength) : path;
}

}  // namespace

std::string LauncherPathFor(const std::string& linkPath) {
    return WithoutLinkExtension(linkPath) + ".desktop";
}

std::string ShortcutNameOf(const std::string& linkPath) {
    const std::size_t slash = linkPath.rfind('/');
    return WithoutLinkExtension(slash == std::string::npos ? linkPath : linkPath.substr(slash + 1));
}

int WriteLauncher(const std::string& path, const LauncherContents& contents) {
    std::string text;
    if (!DesktopEntryText(contents, &text)) return EILSEQ;
    const int error = posix_files::WriteNewFile(path, text, 0777);  // the umask has its say
    // Marks are set only on a file this call created, so a file that was already at path (EEXIST)
    // is never marked trusted.
    if (error == 0) MarkLauncherTrusted(path, text);
    return error;
}

}  // namespace platform::posix_shell_link
