/*
 * Routes the run account's log channels to a posix file and stderr, and turns status codes into
 * message text. One function-local file descriptor serves as the run log: OpenRunLogFile opens it
 * for appending, AppendToRunLogFile writes lines to it, and CloseRunLogFile closes it, so appends
 * reach the file only between an open and a close. SystemErrorText gives fixed sentences for known
 * codes and a hexadecimal form for every other code.
 */
#include "platform/diagnostics.h"

#include <string>

#include "platform/com_objects.h"
#include "platform/posix/files/appending_file.h"
#include "platform/posix/files/file_io.h"
#include "platform/posix/status/system_status.h"
#include "platform/run_account_channels.h"
#include "platform/posix/files/posix_path.h"

namespace platform {

namespace run_account {

namespace {

// Created on first use and shared by the open, append and close calls below.
posix_files::FileDescriptor& RunLogFile() {
    static posix_files::FileDescriptor file;
    return file;
}

}  // namespace

// stderr takes what could not be done, as a Linux program says it; the rest only the log.
void WriteToPlatformChannel(LineKind kind, const std::string& what, const std::string&) {
    // The third argument is ignored, and every kind except Refused reaches only the log.
    if (kind == LineKind::Refused) posix_status::Diagnose(what);
}

bool OpenRunLogFile(const char* path, std::string* reason) {
    // The path is converted to posix form before it is opened.
    const std::string posixPath = posix_files::PosixPath(path);
    const int error = posix_files::OpenFileToAppend(posixPath, &RunLogFile());
    if (error == 0) return true;
    *reason = posix_files::FileErrorText(error);
    return false;
}

bool AppendToRunLogFile(const std::string& line) {
    return posix_files::AppendBytes(RunLogFile(), line) == 0;
}

void CloseRunLogFile() { RunLogFile().Close(); }

}  // namespace run_account

std::string SystemErrorText(std::int32_t code) {
    // A COM status that carries a system error speaks as the error.
    if ((static_cast<std::uint32_t>(code) & 0xFFFF0000u) == 0x80070000u) code &= 0xFFFF;
    // After the mask, a status such as 0x80070005 becomes 5 and is matched below like a plain
    // system code.
    switch (code) {
        case posix_status::kSuccess:
            return "The operation completed successfully.";
        case posix_status::kFileNotFound:
            return "The system cannot find the file specified.";
        case posix_status::kPathNotFound:
            return "The system cannot find the path specified.";
        case posix_status::kAccessDenied:
            return "Access is denied.";
        case posix_status::kGeneralFailure:
            return "The request could not be performed.";
        case posix_status::kFileExists:
            return "The file exists.";
        case posix_status::kInvalidParameter:
            return "The parameter is incorrect.";
        case posix_status::kDiskFull:
            return "There is not enough space on the disk.";
        case posix_status::kModuleNotFound:
            return "The specified module could not be found.";
        case 123:
            return "The filename, directory name, or volume label syntax is incorrect.";
        case posix_status::kFilenameTooLong:
            return "The filename or extension is too long.";
        case posix_status::kRegistryCorrupt:
            return "The configuration registry database is corrupt.";
        case posix_status::kRegistryIoFailed:
            return "An I/O operation initiated by the registry failed unrecoverably.";
        case posix_status::kKeyDeleted:
            return "Illegal operation attempted on a registry key that has been marked for "
                   "deletion.";
        case posix_status::kNoUnicodeTranslation:
            return "No mapping for the Unicode character exists in the target multi-byte code "
                   "page.";
        default:
            break;
    }
    // Tested after the switch, on the code as it stands after the mask.
    if (code == kClassNotRegistered) return "Class not registered";
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex = "error 0x";
    // Eight digits, most significant nibble first, so -1 gives "error 0xFFFFFFFF" and 0x1A gives
    // "error 0x0000001A".
    for (int shift = 28; shift >= 0; shift -= 4) {
        hex += kDigits[(static_cast<std::uint32_t>(code) >> shift) & 0xF];
    }
    return hex;
}

}  // namespace platform
