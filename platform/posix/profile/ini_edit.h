#pragma once

// What a write does to an INI file's bytes, no file touched: the one line it changes,
// adds or removes, every other line kept byte for byte, in the file's own encoding and
// line ends.

#include <string>

#include "platform/posix/profile/ini_document.h"
#include "platform/posix/status/system_status.h"

namespace platform::posix_profile {

// What is refused before any file is read: no section, or a line break in any text,
// which would make the file read back otherwise than it was written.
posix_status::SystemError CheckEntryTexts(const char* section, const char* key, const char* value);

// The bytes of the file after key = value is written in section. No value deletes the
// key, no key the section. kInvalidParameter for a change that cannot be written as lines
// that read back the same, kNoUnicodeTranslation for text a UTF-16 file cannot hold.
posix_status::SystemError EditedBytes(const IniDocument& document, const char* section,
                                      const char* key, const char* value, std::string* bytes);

}  // namespace platform::posix_profile
