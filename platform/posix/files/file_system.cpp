#include "platform/file_system.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

namespace platform {

bool FileOrFolderExists(const char* path) {
    std::string posixPath(path);
    std::replace(posixPath.begin(), posixPath.end(), '\\', '/');
    struct stat status;
    return lstat(posixPath.c_str(), &status) == 0;  // a dangling link is a name taken too
}

}  // namespace platform
