#pragma once

#include "platform/com_objects.h"

// The reader component: a COM class of the maker's installed reader software, outside this
// program, that reports the reader software's partner identifier and SKU.
inline constexpr platform::Guid kReaderComponentClassId{
    0x3EDD6A52, 0x1081, 0x11D3, {0xAB, 0x6C, 0x88, 0x1C, 0x60, 0xB4, 0x86, 0x10}};
inline constexpr platform::Guid kReaderInfoInterfaceId{
    0x3EDD6A51, 0x1081, 0x11D3, {0xAB, 0x6C, 0x88, 0x1C, 0x60, 0xB4, 0x86, 0x10}};

// Its interface. Each operation stores a string that the caller owns, or leaves null.
class IReaderInfo : public platform::ComUnknown {
public:
    virtual platform::HResult COM_CALLING_CONVENTION GetPartnerId(platform::Bstr* partnerId) = 0;
    virtual platform::HResult COM_CALLING_CONVENTION GetSku(platform::Bstr* sku) = 0;

protected:
    ~IReaderInfo() = default;
};
