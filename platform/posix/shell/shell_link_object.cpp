#include "platform/posix/shell/shell_link_object.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/file_system.h"
#include "platform/posix/files/file_io.h"
#include "platform/posix/files/home_folder.h"
#include "platform/posix/shell/desktop_folder.h"
#include "platform/posix/shell/desktop_launcher.h"
#include "platform/posix/shell/shell_link_format.h"
#include "platform/posix/status/system_status.h"
#include "platform/shell_link.h"
#include "platform/text_conversion.h"
#include "platform/posix/files/posix_path.h"

namespace platform::posix_shell_link {
namespace {

using platform::Guid;
using platform::HResult;
using posix_status::kInvalidArgument;

constexpr std::size_t kPathLimit = 259;  // MAX_PATH less the NUL
constexpr HResult kNoTarget = 1;         // S_FALSE

// Writes the file only if no file of that name exists, so a name another process took
// since the caller looked is never replaced; a file left half written is removed.
HResult WriteNewFile(const std::string& path, const std::string& bytes) {
    const int error = posix_files::WriteNewFile(path, bytes, 0666);
    if (error != 0 && error != EEXIST) {
        posix_status::Diagnose("shortcut " + path + " cannot be written: " + std::strerror(error));
    }
    return posix_status::StatusFromSystemError(posix_status::SystemErrorForErrno(error));
}

// The launcher beside a shortcut just made. A launcher that cannot be made is said, and
// the shortcut stays; a launcher name taken meanwhile gives the pair up, so that the
// caller tries the next name for both.
HResult SaveLauncher(const std::string& linkPath, const ShellLinkContents& link) {
    if (link.targetPath.empty()) return platform::kOk;  // nothing to open
    const std::string launcherPath = LauncherPathFor(linkPath);
    const int error =
        WriteLauncher(launcherPath, {ShortcutNameOf(linkPath), link.targetPath, link.iconPath});
    if (error == EEXIST) {
        posix_files::RemoveFile(linkPath);  // made exclusively just before: ours alone
        return platform::kFileExistsStatus;
    }
    if (error != 0) {
        posix_status::Diagnose("launcher " + launcherPath + " cannot be written: " +
                               (error == EILSEQ ? "its name or a path holds a control character"
                                                : std::strerror(error)));
    }
    return platform::kOk;
}

// On the desktop the launcher stands for the shortcut: a .lnk there would be a second icon
// of the same name that no Linux desktop opens. A .lnk of that name still takes the name.
HResult SaveLauncherAlone(const std::string& linkPath, const ShellLinkContents& link) {
    if (link.targetPath.empty()) return kInvalidArgument;  // nothing to open
    if (platform::FileOrFolderExists(linkPath.c_str())) return platform::kFileExistsStatus;
    const std::string launcherPath = LauncherPathFor(linkPath);
    const int error =
        WriteLauncher(launcherPath, {ShortcutNameOf(linkPath), link.targetPath, link.iconPath});
    if (error == EEXIST) return platform::kFileExistsStatus;
    if (error == EILSEQ) {
        posix_status::Diagnose("launcher " + launcherPath +
                               " cannot be written: its name or a path holds a control character");
        return posix_status::StatusFromSystemError(posix_status::kNoUnicodeTranslation);
    }
    if (error != 0) {
        posix_status::Diagnose("launcher " + launcherPath +
                               " cannot be written: " + std::strerror(error));
    }
    return posix_status::StatusFromSystemError(posix_status::SystemErrorForErrno(error));
}

class ShellLinkObject final : public platform::ShellLink, public platform::PersistFile {
public:
    // Both interfaces share the one object and its count.
    HResult COM_CALLING_CONVENTION QueryInterface(const Guid& interfaceId, void** object) override {
        if (object == nullptr) return platform::kNullPointer;
        if (interfaceId == platform::kUnknownInterfaceId ||
            interfaceId == platform::kShellLinkInterfaceId) {
            *object = static_cast<platform::ShellLink*>(this);
        } else if (interfaceId == platform::kPersistFileInterfaceId) {
            *object = static_cast<platform::PersistFile*>(this);
        } else {
            *object = nullptr;
            return platform::kNoInterface;
        }
        ++references_;
        return platform::kOk;
    }
    std::uint32_t COM_CALLING_CONVENTION AddRef() override { return ++references_; }
    std::uint32_t COM_CALLING_CONVENTION Release() override {
        const std::uint32_t remaining = --references_;
        if (remaining == 0) delete this;
        return remaining;
    }

    HResult COM_CALLING_CONVENTION SetPath(const char* file) override {
        return SetText(file, &contents_.targetPath);
    }
    HResult COM_CALLING_CONVENTION SetIconLocation(const char* iconPath, int iconIndex) override {
        const HResult status = SetText(iconPath, &contents_.iconPath);
        if (!platform::Failed(status)) contents_.iconIndex = iconIndex;
        return status;
    }

    HResult COM_CALLING_CONVENTION Save(const char16_t* path, std::int32_t) override {
        std::string ansiPath;
        if (path == nullptr || !platform::WideToAnsi(path, &ansiPath) || ansiPath.empty()) {
            return kInvalidArgument;
        }
        // A shortcut and its launcher share one name: it is free only when both are.
        const std::string linkPath = posix_files::PosixPath(ansiPath);
        if (platform::FileOrFolderExists(LauncherPathFor(linkPath).c_str())) {
            return platform::kFileExistsStatus;
        }
        if (posix_folders::InDesktopFolder(linkPath)) return SaveLauncherAlone(linkPath, contents_);
        const HResult status = WriteNewFile(linkPath, ShellLinkFileBytes(contents_));
        return status == platform::kOk ? SaveLauncher(linkPath, contents_) : status;
    }

    // The target of the link loaded: S_FALSE and an empty text when it records none.
    HResult COM_CALLING_CONVENTION GetPath(char* file, int fileSize, void*,
                                           std::uint32_t) override {
        if (file == nullptr || fileSize <= 0) return kInvalidArgument;
        if (contents_.targetPath.size() >= static_cast<std::size_t>(fileSize)) {
            *file = '\0';
            return kInvalidArgument;
        }
        std::memcpy(file, contents_.targetPath.c_str(), contents_.targetPath.size() + 1);
        return contents_.targetPath.empty() ? kNoTarget : platform::kOk;
    }

    // Reads a shortcut file, as the file layer reads any file: what it leads to, when the
    // link records a local path. A file that is no shell link fails, as the shell's does.
    HResult COM_CALLING_CONVENTION Load(const char16_t* path, std::uint32_t) override {
        std::string ansiPath;
        if (path == nullptr || !platform::WideToAnsi(path, &ansiPath) || ansiPath.empty()) {
            return kInvalidArgument;
        }
        posix_files::WholeFile read;
        const int error = posix_files::ReadWholeFile(posix_files::PosixPath(ansiPath), &read);
        if (error != 0) {
            return posix_status::StatusFromSystemError(posix_status::SystemErrorForErrno(error));
        }
        contents_ = ShellLinkContents();
        if (!IsShellLinkFile(read.bytes)) return platform::kUnspecifiedFailure;
        if (!ShellLinkTarget(read.bytes, &contents_.targetPath)) contents_.targetPath.clear();
        return platform::kOk;
    }

    // What the program never asks of a link.
    HResult COM_CALLING_CONVENTION GetIDList(void**) override { return platform::kNotImplemented; }
    HResult COM_CALLING_CONVENTION SetIDList(const void*) override {
        return platform::kNotImplemented;
    }
    HResult COM_CALLING_CONVENTION GetDescription(char*, int) override {
        return platform::kNotImplemented;
    }
    HResult COM_CALLING_CONVENTION SetDescription(const char*) override {
        return platform::kNotImplemented;
    }
    HResult COM_CALLING_CONVENTION GetWorkingDirectory(char*, int) override {
        return platform::kNotImplemented;
    }
    HResult COM_CALLING_CONVENTION SetWorkingDirectory(const char*) override {
        return platform::kNotImplemented;
    }
    HResult COM_CALLING_CONVENTION GetArguments(char*, int) override {
        return platform::kNotImplemented;
    }
    HResult COM_CALLING_CONVENTION SetArguments(const char*) override {
        return platform::kNotImplemented;
    }
    HResult COM_CALLING_CONVENTION GetHotkey(std::uint16_t*) override {
        return platform::kNotImplemented;
    }
    HResult COM_CALLING_CONVENTION SetHotkey(std::uint16_t) override {
        return platform::kNotImplemented;
    }
    HResult COM_CALLING_CONVENTION GetShowCmd(int*) override { return platform::kNotImplemented; }
    HResult COM_CALLING_CONVENTION SetShowCmd(int) override { return platform::kNotImplemented; }
    HResult COM_CALLING_CONVENTION GetIconLocation(char*, int, int*) override {
        return platform::kNotImplemented;
    }
    HResult COM_CALLING_CONVENTION SetRelativePath(const char*, std::uint32_t) override {
        return platform::kNotImplemented;
    }
    HResult COM_CALLING_CONVENTION Resolve(platform::WindowHandle, std::uint32_t) override {
        return platform::kNotImplemented;
    }
    HResult COM_CALLING_CONVENTION GetClassID(Guid* classId) override {
        if (classId == nullptr) return platform::kNullPointer;
        *classId = platform::kShellLinkClassId;
        return platform::kOk;
    }
    HResult COM_CALLING_CONVENTION IsDirty() override { return platform::kOk; }
    HResult COM_CALLING_CONVENTION SaveCompleted(const char16_t*) override { return platform::kOk; }
    HResult COM_CALLING_CONVENTION GetCurFile(char16_t**) override {
        return platform::kNotImplemented;
    }

private:
    ~ShellLinkObject() = default;

    // A path the UTF-8 code page cannot convert, or longer than a Windows path, is refused.
    // A relative one is made full against the working folder, as the Windows shell does,
    // since from the desktop it would name nothing.
    static HResult SetText(const char* text, std::string* field) {
        std::u16string wide;
        if (text == nullptr || std::strlen(text) > kPathLimit ||
            !platform::AnsiToWide(text, &wide)) {
            return kInvalidArgument;
        }
        std::string path = posix_files::PosixPath(text);
        if (!path.empty() && !posix_folders::AbsolutePath(&path)) return kInvalidArgument;
        *field = path;
        return platform::kOk;
    }

    std::uint32_t references_ = 1;
    ShellLinkContents contents_;
};

}  // namespace

HResult CreateShellLinkObject(const Guid& interfaceId, void** object) {
    auto* link = new ShellLinkObject;
    const HResult status = link->QueryInterface(interfaceId, object);
    link->Release();  // the caller's reference, if any, keeps it
    return status;
}

}  // namespace platform::posix_shell_link
