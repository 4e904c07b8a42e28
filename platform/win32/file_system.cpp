/*
 * Any failure to read the path's attributes counts as absent.
 */
#include "platform/file_system.h"

#include <windows.h>

namespace platform {

bool FileOrFolderExists(const char* path) {
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace platform
