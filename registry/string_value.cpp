#include "registry/string_value.h"

#include <cstring>

bool ReadStringValue(const RegKey& key, const char* name, StringValueText* text) {
    text->Clear();
    // One byte beyond the read size for the NUL a value may lack.
    char buffer[registry_layout::kStringValueSize + 1];
    std::uint32_t byteCount = registry_layout::kStringValueSize;
    if (key.QueryString(name, buffer, &byteCount) != platform::kRegistrySuccess) return false;
    buffer[byteCount < registry_layout::kStringValueSize ? byteCount
                                                         : registry_layout::kStringValueSize] =
        '\0';
    return text->Assign(buffer, std::strlen(buffer));
}
