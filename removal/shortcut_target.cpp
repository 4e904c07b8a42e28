/*
 * Tells whether a file is a shell shortcut and what it leads to. LookAtShortcut first reads the
 * file through a size-limited check, so missing, non-file or unreadable names are sorted out
 * before any COM object is made. Only then does it load the file into a shell link object and ask
 * for its path.
 */
#include "removal/shortcut_target.h"

#include "platform/com_objects.h"
#include "platform/file_removal.h"
#include "platform/shell_folders.h"
#include "platform/shell_link.h"
#include "platform/text_conversion.h"

namespace {

// Far beyond any shortcut file: a larger file at that name is something else.
constexpr std::size_t kLargestShortcut = 1 << 20;
constexpr std::uint32_t kReadOnly = 0;  // STGM_READ

}  // namespace

ShortcutLook LookAtShortcut(const char* path, std::string* target, std::string* why) {
    std::string bytes;
    switch (platform::ReadFileToCheck(path, kLargestShortcut, &bytes, why)) {
        case platform::FileLook::kMissing:
            return ShortcutLook::kMissing;
        case platform::FileLook::kNotAFile:
            return ShortcutLook::kNoShortcut;
        case platform::FileLook::kUnreadable:
            return ShortcutLook::kUnreadable;
        case platform::FileLook::kRead:
            break;
    }
    platform::ComPointer<platform::ShellLink> link;
    platform::HResult status =
        platform::CreateComObject(platform::kShellLinkClassId, platform::kInProcessServer,
                                  platform::kShellLinkInterfaceId, link.Receive());
    // A link object that cannot be made gives unreadable, not no-shortcut, so callers keep the
    // file for a later run.
    if (platform::Failed(status) || !link) {
        *why = "the shell link object is not available";
        return ShortcutLook::kUnreadable;
    }
    platform::ComPointer<platform::PersistFile> file;
    status = link->QueryInterface(platform::kPersistFileInterfaceId, file.Receive());
    std::u16string widePath;
    if (platform::Failed(status) || !platform::AnsiToWide(path, &widePath)) {
        *why = "the shell link object cannot read files";
        return ShortcutLook::kUnreadable;
    }
    // A file the shell link cannot load counts as no shortcut; a loaded one whose path cannot be
    // read yields an empty target.
    if (platform::Failed(file->Load(widePath.c_str(), kReadOnly))) return ShortcutLook::kNoShortcut;
    char found[platform::kShellPathSize] = "";
    status = link->GetPath(found, sizeof found, nullptr, 0);
    *target = platform::Failed(status) ? "" : found;
    return ShortcutLook::kTarget;
}
