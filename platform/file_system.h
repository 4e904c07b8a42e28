#pragma once

namespace platform {

// True when a file or folder of that name exists (GetFileAttributesA answers). A name that
// cannot be looked at for another reason counts as free: whoever writes it then finds out.
bool FileOrFolderExists(const char* path);

}  // namespace platform
