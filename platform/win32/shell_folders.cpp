#include "platform/shell_folders.h"

#include <windows.h>
#include <shlobj.h>

namespace platform {

HResult GetSpecialFolderLocation(int folder, ItemIdList** list) {
    return SHGetSpecialFolderLocation(nullptr, folder, reinterpret_cast<LPITEMIDLIST*>(list));
}

bool GetPathFromItemIdList(const ItemIdList* list, char* path) {
    return SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(list), path) != FALSE;
}

HResult GetShellAllocator(ShellAllocator** allocator) {
    // ShellAllocator declares IMalloc's operations in its slots.
    return SHGetMalloc(reinterpret_cast<IMalloc**>(allocator));
}

}  // namespace platform
