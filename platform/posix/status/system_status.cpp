#include "platform/posix/status/system_status.h"

#include <cerrno>
#include <cstdio>

namespace platform::posix_status {

SystemError SystemErrorForErrno(int error) {
    switch (error) {
        case 0:
            return kSuccess;
        case EEXIST:
            return kFileExists;
        // The calls that get here create the file they name, so what is missing is a
        // folder on its way.
        case ENOENT:
        case ENOTDIR:
            return kPathNotFound;
        case EACCES:
        case EPERM:
        // Windows opens no folder as a file.
        case EISDIR:
        case EROFS:
            return kAccessDenied;
        case ENAMETOOLONG:
            return kFilenameTooLong;
        case ENOSPC:
        case EDQUOT:
            return kDiskFull;
        default:
            return kGeneralFailure;
    }
}

void Diagnose(const std::string& message) {
    // One write, so that lines of programs running at once do not mix.
    const std::string line = "webbook-autorun: " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace platform::posix_status
