#include "platform/shell_folders.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>

#include "platform/win32/exact_ansi_text.h"

namespace platform {

HResult GetSpecialFolderLocation(int folder, ItemIdList** list) {
    return SHGetSpecialFolderLocation(nullptr, folder, reinterpret_cast<LPITEMIDLIST*>(list));
}

// The ANSI call gives a look-alike of a folder that the code page cannot hold, such as the
// desktop of a profile named beyond it: the folder is taken as Windows holds it, then in a
// form the ANSI calls open as that folder, or not at all.
bool GetPathFromItemIdList(const ItemIdList* list, char* path) {
    wchar_t widePath[kShellPathSize];
    if (SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(list), widePath) == FALSE) {
        return false;
    }
    std::string exactPath;
    if (!ExactAnsiPath(reinterpret_cast<const char16_t*>(widePath), &exactPath) ||
        exactPath.size() >= kShellPathSize) {
        return false;
    }
    std::memcpy(path, exactPath.c_str(), exactPath.size() + 1);
    return true;
}

HResult GetShellAllocator(ShellAllocator** allocator) {
    // ShellAllocator declares IMalloc's operations in its slots.
    return SHGetMalloc(reinterpret_cast<IMalloc**>(allocator));
}

}  // namespace platform
