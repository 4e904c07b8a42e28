/*
 * Creates, formats and parses identifiers through COM, and returns COM's result code to the caller
 * unchanged. The program's Guid and the Windows GUID are converted field by field in both
 * directions. Formatted text is copied out, and CoTaskText frees COM's buffer afterwards.
 */
#include "platform/identifiers.h"

#include <objbase.h>

#include <cstring>

namespace platform {
namespace {

GUID ToPlatform(const Guid& guid) {
    // The first three fields are assigned directly, and the eight bytes of Data4 are copied as one
    // block.
    GUID result = {guid.data1, guid.data2, guid.data3, {}};
    std::memcpy(result.Data4, guid.data4, sizeof result.Data4);
    return result;
}

Guid FromPlatform(const GUID& guid) {
    Guid result;
    result.data1 = guid.Data1;
    result.data2 = guid.Data2;
    result.data3 = guid.Data3;
    std::memcpy(result.data4, guid.Data4, sizeof result.data4);
    return result;
}

// Frees a text that COM allocated, on every path.
class CoTaskText {
public:
    CoTaskText() = default;
    ~CoTaskText() { CoTaskMemFree(text_); }
    CoTaskText(const CoTaskText&) = delete;
    CoTaskText& operator=(const CoTaskText&) = delete;

    LPOLESTR* Receive() { return &text_; }
    const wchar_t* get() const { return text_; }

private:
    LPOLESTR text_ = nullptr;
};

}  // namespace

HResult CreateGuid(Guid* guid) {
    GUID created = {};
    const HRESULT result = CoCreateGuid(&created);
    *guid = FromPlatform(created);
    return result;
}

HResult FormatGuid(const Guid& guid, std::u16string* text) {
    text->clear();
    CoTaskText formatted;
    const HRESULT result = StringFromCLSID(ToPlatform(guid), formatted.Receive());
    // On failure, or when no text comes back, text stays empty.
    if (SUCCEEDED(result) && formatted.get() != nullptr) {
        const wchar_t* characters = formatted.get();
        text->assign(characters, characters + wcslen(characters));
    }
    return result;
}

HResult ParseGuid(const char16_t* text, Guid* guid) {
    CLSID parsed = {};
    // CLSIDFromString takes a non-const pointer but does not write through it.
    const HRESULT result =
        CLSIDFromString(const_cast<LPOLESTR>(reinterpret_cast<const wchar_t*>(text)), &parsed);
    // Only NOERROR updates guid. Any other result, including other success codes, leaves it
    // untouched.
    if (result == NOERROR) *guid = FromPlatform(parsed);
    return result;
}

}  // namespace platform
