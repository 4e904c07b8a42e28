/*
 * Wraps the OLE automation string calls for the program's Bstr handle: allocate from UTF-16 units
 * and a length, free, and read the length.
 */
#include <windows.h>
#include <oleauto.h>

#include "platform/com_objects.h"

namespace platform {

// Makes the pointer casts below reinterpret units of equal size.
static_assert(sizeof(char16_t) == sizeof(OLECHAR), "a BSTR holds UTF-16 units");

Bstr AllocateBstr(const char16_t* text, std::uint32_t length) {
    return reinterpret_cast<Bstr>(
        SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text), length));
}

void FreeBstr(Bstr text) { SysFreeString(reinterpret_cast<BSTR>(text)); }

std::uint32_t BstrLength(Bstr text) { return SysStringLen(reinterpret_cast<BSTR>(text)); }

}  // namespace platform
