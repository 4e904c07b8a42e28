#pragma once

// The status codes the stand-in answers with, declared once: the platform's system error
// codes and COM status codes that the program's headers do not already name, the one
// translation of errno into them, and the one way the stand-in speaks on stderr.

#include <cstdint>
#include <string>

#include "platform/com.h"
#include "platform/registry.h"

namespace platform::posix_status {

// A system error code, as Windows' registry calls return it and GetLastError gives it.
using SystemError = RegistryStatus;

inline constexpr SystemError kSuccess = kRegistrySuccess;
inline constexpr SystemError kFileNotFound = kRegistryNotFound;      // ERROR_FILE_NOT_FOUND
inline constexpr SystemError kPathNotFound = 3;                      // ERROR_PATH_NOT_FOUND
inline constexpr SystemError kAccessDenied = kRegistryAccessDenied;  // ERROR_ACCESS_DENIED
inline constexpr SystemError kInvalidHandle = 6;                     // ERROR_INVALID_HANDLE
inline constexpr SystemError kGeneralFailure = 31;                   // ERROR_GEN_FAILURE
inline constexpr SystemError kFileExists = 80;                       // ERROR_FILE_EXISTS
inline constexpr SystemError kInvalidParameter = 87;                 // ERROR_INVALID_PARAMETER
inline constexpr SystemError kDiskFull = 112;                        // ERROR_DISK_FULL
inline constexpr SystemError kModuleNotFound = 126;                  // ERROR_MOD_NOT_FOUND
inline constexpr SystemError kBadPathname = 161;                     // ERROR_BAD_PATHNAME
inline constexpr SystemError kFilenameTooLong = 206;                 // ERROR_FILENAME_EXCED_RANGE
inline constexpr SystemError kNoAccess = 998;                        // ERROR_NOACCESS
inline constexpr SystemError kRegistryCorrupt = 1015;                // ERROR_REGISTRY_CORRUPT
inline constexpr SystemError kRegistryIoFailed = 1016;               // ERROR_REGISTRY_IO_FAILED
inline constexpr SystemError kKeyDeleted = 1018;                     // ERROR_KEY_DELETED
inline constexpr SystemError kNoUnicodeTranslation = 1113;           // ERROR_NO_UNICODE_TRANSLATION

// The COM status that carries a system error (HRESULT_FROM_WIN32).
constexpr HResult StatusFromSystemError(SystemError error) {
    return error <= 0 ? error : static_cast<HResult>(0x80070000u | (error & 0xFFFFu));
}

inline constexpr HResult kAlreadyInitialized = 1;  // S_FALSE
inline constexpr HResult kInvalidArgument =
    StatusFromSystemError(kInvalidParameter);                                 // E_INVALIDARG
inline constexpr HResult kNotInitialized = static_cast<HResult>(0x800401F0);  // CO_E_NOTINITIALIZED
inline constexpr HResult kInvalidClassString =
    static_cast<HResult>(0x800401F3);                                         // CO_E_CLASSSTRING
inline constexpr HResult kErrorInLibrary = static_cast<HResult>(0x800401F9);  // CO_E_ERRORINDLL

// The system error that Windows gives for what errno names; kSuccess for 0.
SystemError SystemErrorForErrno(int error);

// One line on stderr, after the program's name: what could not be done, and why.
void Diagnose(const std::string& message);

}  // namespace platform::posix_status
