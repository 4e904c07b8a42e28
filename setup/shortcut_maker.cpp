#include "setup/shortcut_maker.h"

#include <charconv>
#include <string>

#include "common/fixed_text.h"
#include "common/windows_file_name.h"
#include "platform/diagnostics.h"
#include "platform/file_system.h"
#include "platform/reserved_device_path.h"
#include "platform/resources.h"
#include "platform/shell_folders.h"
#include "platform/shell_link.h"
#include "platform/text_conversion.h"
#include "setup/setup_settings.h"
#include "ui/module_handles.h"
#include "ui/resource_ids.h"

namespace {

using platform::HResult;
using ShortcutText = FixedText<platform::kShellPathSize>;

constexpr HResult kNothingToDo = 1;
// HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE): a cut path could name another file.
constexpr HResult kPathTooLong = static_cast<HResult>(0x800700CE);
// HRESULT_FROM_WIN32(ERROR_INVALID_NAME)
constexpr HResult kInvalidShortcutName = static_cast<HResult>(0x8007007B);
// HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION)
constexpr HResult kPathNotConvertible = static_cast<HResult>(0x80070459);

struct ShortcutKind {
    unsigned defaultNameStringId;
    const char* fallbackName;
};

constexpr ShortcutKind kDesktopShortcut{DESKTOP_SHORTCUT_NAME_STRING, "autorun book"};
constexpr ShortcutKind kOpenShortcut{OPEN_SHORTCUT_NAME_STRING, "Open autorun book"};

// The candidate file names in turn: "base.lnk", then "base (0).lnk", "base (1).lnk" and
// on; false once a candidate would not fit a path.
class ShortcutCandidates {
public:
    explicit ShortcutCandidates(const char* basePath) : basePath_(basePath) {}

    bool Next(ShortcutText* candidate) {
        std::string path = basePath_;
        if (number_ < 0) {
            path += ".lnk";
        } else {
            char digits[24];
            const auto converted = std::to_chars(digits, digits + sizeof digits, number_);
            path.append(" (").append(digits, converted.ptr).append(").lnk");
        }
        ++number_;
        return candidate->Assign(path.c_str());
    }

private:
    std::string basePath_;
    long long number_ = -1;  // no number yet
};

// Saves the link under the first name no file or folder has. A name that another process
// takes between the look and the save is passed over, when the platform reports it.
HResult SaveUnderFreeName(platform::PersistFile& file, const char* folder, const char* name,
                          std::string* savedPath) {
    ShortcutText basePath;
    if (!basePath.Assign((std::string(folder) + '\\' + name).c_str())) return kPathTooLong;
    ShortcutCandidates candidates(basePath.c_str());
    for (int tried = 0; tried < kMostShortcutCandidates; ++tried) {
        ShortcutText candidate;
        if (!candidates.Next(&candidate)) return kPathTooLong;
        // A device name is no file name: "con.lnk" is passed over as a name taken, and when
        // the numbered names are devices too ("con.txt (0).lnk"), none will do.
        if (platform::PathNamesReservedDevice(candidate.c_str())) {
            if (tried > 0) return kDeviceShortcutName;
            continue;
        }
        if (platform::FileOrFolderExists(candidate.c_str())) continue;
        std::u16string widePath;
        if (!platform::AnsiToWide(candidate.c_str(), &widePath)) return kPathNotConvertible;
        const HResult status = file.Save(widePath.c_str(), 1);
        *savedPath = candidate.c_str();
        if (status != platform::kFileExistsStatus) return status;
    }
    // Given up, rather than keep the run and the extractor waiting on it.
    return kNoFreeShortcutName;
}

// The given name, else the default name of the string table, else the English one.
bool ShortcutName(const char* name, const ShortcutKind& kind, ShortcutText* shortcutName) {
    if (*name != '\0') return shortcutName->Assign(name);
    char loaded[platform::kShellPathSize];
    if (platform::LoadStringResource(ResourceModule, kind.defaultNameStringId, loaded,
                                     sizeof loaded) == 0) {
        return shortcutName->Assign(kind.fallbackName);
    }
    return shortcutName->Assign(loaded);
}

// Says why no shortcut was made, where no one else says it: a path too long or not valid
// text, a device's name, or no free name. Other failures of a save are said by the platform.
HResult Refused(HResult status, const std::string& shortcut, const char* what) {
    if (status == kPathTooLong) {
        platform::ReportRefusal("shortcut " + shortcut + " not made: " + what + " is longer than " +
                                std::to_string(platform::kShellPathSize - 1) + " characters");
    } else if (status == kPathNotConvertible) {
        platform::ReportRefusal("shortcut " + shortcut + " not made: " + what +
                                " is not valid text");
    } else if (status == kDeviceShortcutName) {
        platform::ReportRefusal("shortcut " + shortcut + " not made: its name is a device's");
    } else if (status == kNoFreeShortcutName) {
        platform::ReportRefusal("shortcut " + shortcut + " not made: the first " +
                                std::to_string(kMostShortcutCandidates) +
                                " names of its kind are taken");
    }
    return status;
}

HResult MakeShortcut(const char* folder, const char* targetPath, const char* name,
                     const char* iconPath, const ShortcutKind& kind, std::string* madePath) {
    platform::ComPointer<platform::ShellLink> link;
    HResult status =
        platform::CreateComObject(platform::kShellLinkClassId, platform::kInProcessServer,
                                  platform::kShellLinkInterfaceId, link.Receive());
    if (platform::Failed(status) || !link) return status;
    platform::ComPointer<platform::PersistFile> file;  // released before the link
    status = link->QueryInterface(platform::kPersistFileInterfaceId, file.Receive());
    if (platform::Failed(status)) return status;

    ShortcutText shortcutName;
    if (!ShortcutName(name, kind, &shortcutName)) {
        return Refused(kPathTooLong, std::string(folder) + '\\' + name, "its name");
    }
    const std::string shortcut = std::string(folder) + '\\' + shortcutName.c_str();
    // Refused here, before the shell sees it: a colon would make a stream of another file.
    if (IsNameWindowsCannotHold(
            platform::AnsiToWideReplacing((std::string(shortcutName.c_str()) + ".lnk").c_str()))) {
        platform::ReportRefusal(
            "shortcut " + shortcut +
            " not made: Windows gives no file a name holding \\ / : * ? \" < > | "
            "or a control character, or ending in a dot or a blank");
        return kInvalidShortcutName;
    }
    // Never a shortcut that leads nowhere.
    if (platform::Failed(link->SetPath(targetPath))) {
        platform::ReportRefusal("shortcut " + shortcut + " not made: its target " + targetPath +
                                " is too long or not valid text");
        return kPathNotConvertible;
    }
    if (*iconPath != '\0') link->SetIconLocation(iconPath, 0);
    std::string savedPath;
    status = SaveUnderFreeName(*file.get(), folder, shortcutName.c_str(), &savedPath);
    if (!platform::Failed(status)) {
        platform::ReportDone("shortcut " + savedPath + " made, to " + targetPath);
        if (madePath != nullptr) *madePath = savedPath;
    } else if (!savedPath.empty() && status != kNoFreeShortcutName) {
        platform::ReportRefusal("shortcut " + savedPath +
                                " not made: " + platform::SystemErrorText(status));
    }
    return Refused(status, shortcut, "its path");
}

// The current user's desktop folder. On failure, status is the lookup's own, or 0 when
// the lookup succeeded without giving a path.
bool FindDesktopFolder(ShortcutText* folder, HResult* status) {
    char path[platform::kShellPathSize] = "";
    platform::OwnedItemIdList list;
    *status = platform::GetSpecialFolderLocation(platform::kDesktopDirectoryFolder, list.Receive());
    if (platform::Failed(*status)) return false;
    *status = 0;
    return list && platform::GetPathFromItemIdList(list.get(), path) && folder->Assign(path);
}

}  // namespace

HResult CreateOpenShortcut(const char* targetPath, const char* name, const char* iconPath,
                           std::string* madePath) {
    if (*targetPath == '\0' || SetupSettings.InstallDirectory.empty()) {
        platform::ReportSkipped(*targetPath == '\0'
                                    ? "open shortcut: no targetfilepath in the install folder"
                                    : "open shortcut: no install folder");
        return kNothingToDo;
    }
    return MakeShortcut(SetupSettings.InstallDirectory.c_str(), targetPath, name, iconPath,
                        kOpenShortcut, madePath);
}

HResult CreateDesktopShortcut(const char* targetPath, const char* name, const char* iconPath,
                              std::string* madePath) {
    if (*targetPath == '\0') {
        platform::ReportSkipped("desktop shortcut: no targetfilepath in the install folder");
        return kNothingToDo;
    }
    ShortcutText folder;
    HResult status = 0;
    if (!FindDesktopFolder(&folder, &status)) {
        platform::ReportRefusal(
            "desktop shortcut not made: the desktop folder has no path this "
            "program can use");
        return status;
    }
    return MakeShortcut(folder.c_str(), targetPath, name, iconPath, kDesktopShortcut, madePath);
}
