#pragma once

#include <cstdint>
#include <string>

#include "platform/com.h"

namespace platform {

// The platform's 128-bit GUID record.
struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::uint8_t data4[8] = {};
};

inline bool operator==(const Guid& left, const Guid& right) {
    if (left.data1 != right.data1 || left.data2 != right.data2 || left.data3 != right.data3) {
        return false;
    }
    for (int index = 0; index < 8; ++index) {
        if (left.data4[index] != right.data4[index]) return false;
    }
    return true;
}

inline constexpr HResult kNoError = 0;  // NOERROR

// A new random identifier (CoCreateGuid).
HResult CreateGuid(Guid* guid);

// The registry text form, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case
// (StringFromCLSID).
HResult FormatGuid(const Guid& guid, std::u16string* text);

// Parses the registry text form; hexadecimal digits of either case (CLSIDFromString).
// Returns kNoError only for a valid identifier text.
HResult ParseGuid(const char16_t* text, Guid* guid);

}  // namespace platform
