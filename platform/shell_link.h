#pragma once

#include <cstdint>

#include "platform/com_objects.h"
#include "platform/dialog.h"

namespace platform {

// IShellLinkA, every operation in its slot, so the table matches the shell's object. The
// program sets only the target and the icon.
class ShellLink : public ComUnknown {
public:
    virtual HResult COM_CALLING_CONVENTION GetPath(char* file, int fileSize, void* findData,
                                                   std::uint32_t flags) = 0;
    virtual HResult COM_CALLING_CONVENTION GetIDList(void** itemIdList) = 0;
    virtual HResult COM_CALLING_CONVENTION SetIDList(const void* itemIdList) = 0;
    virtual HResult COM_CALLING_CONVENTION GetDescription(char* description,
                                                          int descriptionSize) = 0;
    virtual HResult COM_CALLING_CONVENTION SetDescription(const char* description) = 0;
    virtual HResult COM_CALLING_CONVENTION GetWorkingDirectory(char* folder, int folderSize) = 0;
    virtual HResult COM_CALLING_CONVENTION SetWorkingDirectory(const char* folder) = 0;
    virtual HResult COM_CALLING_CONVENTION GetArguments(char* arguments, int argumentsSize) = 0;
    virtual HResult COM_CALLING_CONVENTION SetArguments(const char* arguments) = 0;
    virtual HResult COM_CALLING_CONVENTION GetHotkey(std::uint16_t* hotkey) = 0;
    virtual HResult COM_CALLING_CONVENTION SetHotkey(std::uint16_t hotkey) = 0;
    virtual HResult COM_CALLING_CONVENTION GetShowCmd(int* showCommand) = 0;
    virtual HResult COM_CALLING_CONVENTION SetShowCmd(int showCommand) = 0;
    virtual HResult COM_CALLING_CONVENTION GetIconLocation(char* iconPath, int iconPathSize,
                                                           int* iconIndex) = 0;
    virtual HResult COM_CALLING_CONVENTION SetIconLocation(const char* iconPath, int iconIndex) = 0;
    virtual HResult COM_CALLING_CONVENTION SetRelativePath(const char* relativePath,
                                                           std::uint32_t reserved) = 0;
    virtual HResult COM_CALLING_CONVENTION Resolve(WindowHandle window, std::uint32_t flags) = 0;
    virtual HResult COM_CALLING_CONVENTION SetPath(const char* file) = 0;

protected:
    ~ShellLink() = default;
};

// IPersistFile, with IPersist's one operation first. Paths are UTF-16.
class PersistFile : public ComUnknown {
public:
    virtual HResult COM_CALLING_CONVENTION GetClassID(Guid* classId) = 0;
    virtual HResult COM_CALLING_CONVENTION IsDirty() = 0;
    virtual HResult COM_CALLING_CONVENTION Load(const char16_t* path, std::uint32_t mode) = 0;
    virtual HResult COM_CALLING_CONVENTION Save(const char16_t* path, std::int32_t remember) = 0;
    virtual HResult COM_CALLING_CONVENTION SaveCompleted(const char16_t* path) = 0;
    virtual HResult COM_CALLING_CONVENTION GetCurFile(char16_t** path) = 0;

protected:
    ~PersistFile() = default;
};

// What PersistFile::Save returns when a file of that name appeared since the caller looked:
// HRESULT_FROM_WIN32(ERROR_FILE_EXISTS). The posix stand-in never replaces a file, and
// also answers it when the Linux launcher that goes with the shortcut has that name; the
// Windows shell replaces files, and never returns it.
inline constexpr HResult kFileExistsStatus = static_cast<HResult>(0x80070050);

inline constexpr Guid kShellLinkClassId{
    0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr Guid kShellLinkInterfaceId{
    0x000214EE, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr Guid kPersistFileInterfaceId{
    0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

}  // namespace platform
