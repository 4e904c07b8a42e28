#include "platform/file_system.h"
#include "platform/posix/files/posix_path.h"

#include <sys/stat.h>

#include <string>

namespace platform {

bool FileOrFolderExists(const char* path) {
    const std::string posixPath = posix_files::PosixPath(path);
    struct stat status;
    return lstat(posixPath.c_str(), &status) == 0;  // a dangling link is a name taken too
}

}  // namespace platform
