#pragma once

#include <cstdint>

namespace platform {

// The platform's SYSTEMTIME record.
struct SystemTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0;      // 1-12
    std::uint16_t dayOfWeek = 0;  // 0 = Sunday
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;
};

// The current time in UTC (GetSystemTime).
SystemTime CurrentUtcTime();

}  // namespace platform
