#include "platform/class_registration.h"

#include <windows.h>

#include <string>

#include "platform/identifiers.h"

namespace platform {

int OtherBitnessRegistration(const Guid& classId) {
    constexpr bool kProgramIs64Bit = sizeof(void*) == 8;
    std::u16string classText;
    if (Failed(FormatGuid(classId, &classText))) return 0;
    const std::u16string path = u"CLSID\\" + classText + u"\\InprocServer32";
    // On a 32-bit Windows the other view is this one, where there is nothing to find.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, reinterpret_cast<const wchar_t*>(path.c_str()), 0,
                      KEY_QUERY_VALUE | (kProgramIs64Bit ? KEY_WOW64_32KEY : KEY_WOW64_64KEY),
                      &key) != ERROR_SUCCESS) {
        return 0;
    }
    RegCloseKey(key);
    return kProgramIs64Bit ? 32 : 64;
}

}  // namespace platform
