#pragma once

// Private-profile (INI) files as the stand-in keeps them (profile.cpp): the document of a
// file parsed once and kept while the file is unchanged, the answers of the read call,
// and writes that replace the file whole, one writer at a time.

#include "platform/posix/status/system_status.h"

namespace platform::posix_profile {

// WriteProfileEntry with the reason of a failure: kInvalidParameter for a change that
// cannot be written as lines that read back the same, kNoUnicodeTranslation for text that
// a UTF-16 file cannot hold, else the system error of the file step that failed.
posix_status::SystemError WriteEntry(const char* section, const char* key, const char* value,
                                     const char* path);

}  // namespace platform::posix_profile
