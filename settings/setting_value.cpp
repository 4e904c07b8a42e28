/*
 * Keeps track of which settings were read and from which source. A SettingSourceScope sets the
 * current source and restores the outer one when it ends, so scopes nest. MarkSettingRead adds a
 * lower-cased name to the set of the current source, and SettingWasRead looks names up there
 * later. ReportValueTooLong reports each name only once.
 */
#include "settings/setting_value.h"

#include <set>
#include <string>

#include "platform/diagnostics.h"

namespace {

// The launcher and the mode both read some options: each is reported once.
std::set<std::string> reportedOptions;

SettingSource currentSource = SettingSource::kNone;
std::set<std::string> readOptions;
std::set<std::string> readKeys;

// kNone has no set, so a mark made outside any scope is dropped and a lookup for it gives false.
std::set<std::string>* ReadNames(SettingSource source) {
    if (source == SettingSource::kCommandLine) return &readOptions;
    if (source == SettingSource::kParametersFile) return &readKeys;
    return nullptr;
}

// Names are case-blind.
std::string LowerCase(const char* name) {
    std::string lower(name);
    for (char& character : lower) {
        // Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61); only ASCII capitals change.
        if (character >= 'A' && character <= 'Z') character = static_cast<char>(character | 0x20);
    }
    return lower;
}

}  // namespace

void ReportValueTooLong(const char* name, std::size_t length, std::size_t longest) {
    // A name already present makes insert return false, so a repeat stays silent. Names are
    // compared as given, case included.
    if (!reportedOptions.insert(name).second) return;
    platform::ReportRefusal("option " + std::string(name) + " ignored: its value of " +
                            std::to_string(length) + " characters is longer than the " +
                            std::to_string(longest) + " it may have");
}

SettingSourceScope::SettingSourceScope(SettingSource source) : outer_(currentSource) {
    currentSource = source;
}

SettingSourceScope::~SettingSourceScope() { currentSource = outer_; }

void MarkSettingRead(const char* name) {
    if (std::set<std::string>* names = ReadNames(currentSource)) names->insert(LowerCase(name));
}

bool SettingWasRead(SettingSource source, const char* name) {
    const std::set<std::string>* names = ReadNames(source);
    return names != nullptr && names->count(LowerCase(name)) != 0;
}
