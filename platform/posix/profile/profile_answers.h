#pragma once

// What the read call answers from a parsed INI file, no file touched: a value, a key list
// or the section list, cut to the caller's buffer with the platform's counts.

#include <cstdint>

#include "platform/posix/profile/ini_document.h"

namespace platform::posix_profile {

// ReadProfileString's answer (platform/profile.h) from the file's document.
std::uint32_t AnswerRead(const IniDocument& document, const char* section, const char* key,
                         const char* defaultText, char* buffer, std::uint32_t bufferSize);

}  // namespace platform::posix_profile
