#pragma once

#include <string>

#include "platform/com.h"

// Far more shortcuts of one name than a folder ever holds, and still a search of moments.
inline constexpr int kMostShortcutCandidates = 10000;
// HRESULT_FROM_WIN32(ERROR_CANNOT_MAKE): no free name among them.
inline constexpr platform::HResult kNoFreeShortcutName = static_cast<platform::HResult>(0x80070052);

// HRESULT_FROM_WIN32(ERROR_INVALID_NAME): every numbered name is a device's.
inline constexpr platform::HResult kDeviceShortcutName = static_cast<platform::HResult>(0x8007007B);

// Shell links to the book's start file, each under a name no existing file or folder has:
// "name.lnk", else "name (0).lnk", "name (1).lnk" and on. A name Windows reads as a device
// counts as taken ("con.lnk"), and when the numbered names are devices too ("con.txt
// (0).lnk") the shortcut is given up with kDeviceShortcutName; after
// kMostShortcutCandidates candidates it is given up with kNoFreeShortcutName. An empty name takes
// the default name of the string table; an empty icon path sets no icon. Return 1 when a required
// input is empty and nothing was done; otherwise the status of the step that ended the operation.

// In the install directory, during every setup run.
// madePath, when given, receives the full path of the shortcut made, and stays as it was
// when none was made.
platform::HResult CreateOpenShortcut(const char* targetPath, const char* name, const char* iconPath,
                                     std::string* madePath = nullptr);

// In the current user's desktop folder, when the reader asks for it at the end of setup.
platform::HResult CreateDesktopShortcut(const char* targetPath, const char* name,
                                        const char* iconPath, std::string* madePath = nullptr);
