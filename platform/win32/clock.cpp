/*
 * Gives the system's current UTC time, each SYSTEMTIME field copied, day of week included.
 */
#include "platform/clock.h"

#include <windows.h>

namespace platform {

SystemTime CurrentUtcTime() {
    SYSTEMTIME now;
    GetSystemTime(&now);
    return SystemTime{now.wYear, now.wMonth,  now.wDayOfWeek, now.wDay,
                      now.wHour, now.wMinute, now.wSecond,    now.wMilliseconds};
}

}  // namespace platform
