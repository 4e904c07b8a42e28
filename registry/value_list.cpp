/*
 * Keeps a list of string values under one base name in a key, one place per value, named by the
 * base name and the place number. Reading stops at the first missing place; adding skips text
 * already listed and takes the first empty place or else the first missing one. At most
 * kMostListItems places are looked at either way.
 */
#include "registry/value_list.h"

#include <cstring>

#include "registry/registry_layout.h"
#include "registry/string_value.h"

std::string ListValueName(const char* name, int place) {
    // Place 0 is the bare name; place 2 of "Open Shortcut" is "Open Shortcut 2".
    return place == 0 ? std::string(name) : std::string(name) + ' ' + std::to_string(place);
}

std::vector<ListItem> ReadValueList(const RegKey& key, const char* name) {
    std::vector<ListItem> items;
    for (int place = 0; place < kMostListItems; ++place) {
        const std::string valueName = ListValueName(name, place);
        // Places are taken in turn and values never deleted: the first missing one ends it.
        std::uint32_t byteCount = 0;
        // A null buffer only measures, so a value too long to read still counts as present and
        // does not end the list.
        if (key.QueryString(valueName.c_str(), nullptr, &byteCount) ==
            platform::kRegistryNotFound) {
            break;
        }
        StringValueText text;
        // Empty or unreadable values are left out but do not end the list.
        if (ReadStringValue(key, valueName.c_str(), &text) && !text.empty()) {
            items.push_back({valueName, text.c_str()});
        }
    }
    return items;
}

bool AddToValueList(const RegKey& key, const char* name, const std::string& text) {
    int freePlace = -1;
    for (int place = 0; place < kMostListItems; ++place) {
        const std::string valueName = ListValueName(name, place);
        char stored[registry_layout::kStringValueSize + 1] = "";
        std::uint32_t byteCount = registry_layout::kStringValueSize;
        const platform::RegistryStatus status =
            key.QueryString(valueName.c_str(), stored, &byteCount);
        // Clamped because after a value too long to read byteCount gives the size needed, which
        // can lie beyond the buffer.
        stored[byteCount < registry_layout::kStringValueSize ? byteCount
                                                             : registry_layout::kStringValueSize] =
            '\0';
        // Text already at a place before the first missing one is not added again, and counts as
        // written.
        if (status == platform::kRegistrySuccess && text == stored) return true;
        // A value too long to read, or not read, is someone's: never a free place.
        const bool free = status == platform::kRegistryNotFound ||
                          (status == platform::kRegistrySuccess && stored[0] == '\0');
        // The first free place wins: an emptied place 1 is reused before a new place 3.
        if (freePlace < 0 && free) freePlace = place;
        if (status == platform::kRegistryNotFound) break;  // and none after it
    }
    // False when every place up to the limit holds other text or an unreadable value, or when the
    // write fails.
    return freePlace >= 0 && key.SetString(ListValueName(name, freePlace).c_str(), text.c_str()) ==
                                 platform::kRegistrySuccess;
}
