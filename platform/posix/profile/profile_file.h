#pragma once

// Private-profile (INI) files as the stand-in keeps them. profile.cpp holds the files: the
// document of a file parsed once and kept while the file is unchanged, and writes that
// replace the file whole, one writer at a time. The format itself is pure code on bytes:
// the parse (ini_document.h), the read call's answers (profile_answers.h) and the edit
// that a write makes (ini_edit.h).

#include "platform/posix/status/system_status.h"

namespace platform::posix_profile {

// WriteProfileEntry with the reason of a failure: kInvalidParameter for a change that
// cannot be written as lines that read back the same, kNoUnicodeTranslation for text that
// a UTF-16 file cannot hold, else the system error of the file step that failed.
posix_status::SystemError WriteEntry(const char* section, const char* key, const char* value,
                                     const char* path);

}  // namespace platform::posix_profile
