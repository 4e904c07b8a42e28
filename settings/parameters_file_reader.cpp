/*
 * Walks a parameters file section by section and key by key, and hands each value to a handler
 * that may stop the walk. ReadParametersFile marks the file as the setting source. ReadAll then
 * lists the section names, lists the key names of each section, and calls ReadValue for each key.
 * ReadGrowing returns each list as NUL-terminated names ended by an empty one, and NextName copies
 * one name out and steps past it.
 */
#include "settings/parameters_file_reader.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "common/fixed_text.h"
#include "platform/diagnostics.h"
#include "platform/reserved_device_path.h"
#include "settings/growing_profile_read.h"
#include "settings/setting_value.h"

namespace {

constexpr char kDefaultSection[] = "parameters";

}  // namespace

int ReadParametersFile(const char* path, ParameterHandler handler) {
    ParametersFileReader reader;
    const SettingSourceScope source(SettingSource::kParametersFile);
    return reader.ReadAll(path, handler);
}

int ParametersFileReader::ReadAll(const char* path, ParameterHandler handler) {
    // A null path or a device name counts as a finished walk, not a failure.
    if (path == nullptr) return 1;
    // A device is no file: it reads as a missing one (the launcher says so).
    if (platform::PathNamesReservedDevice(path)) return 1;

    const GrowingProfileRead sections = ReadGrowing(nullptr, nullptr, path);
    // Settings must never come from a half-read file: no memory stops the reading.
    if (!sections.allocated()) return 0;
    // A missing file, or one without sections, has nothing to walk.
    if (!sections.found || sections.count == 0) return 1;

    // The buffer is as large as the whole name list, so any single name copied from that list fits
    // in it.
    std::unique_ptr<char[]> section(new (std::nothrow) char[sections.capacity]);
    if (section == nullptr) return 0;
    for (const char* nextSection = sections.buffer.get(); *nextSection != '\0';) {
        nextSection = NextName(nextSection, section.get());

        const GrowingProfileRead keys = ReadGrowing(section.get(), nullptr, path);
        if (!keys.allocated()) return 0;
        // A section without keys is passed over and the walk goes on.
        if (!keys.found || keys.count == 0) continue;

        std::unique_ptr<char[]> key(new (std::nothrow) char[keys.capacity]);
        if (key == nullptr) return 0;
        for (const char* nextKey = keys.buffer.get(); *nextKey != '\0';) {
            nextKey = NextName(nextKey, key.get());
            // Any 0 from ReadValue ends the whole walk: either the handler refused, or the value
            // was not found.
            if (ReadValue(path, section.get(), key.get(), handler) == 0) return 0;
        }
    }
    return 1;
}

int ParametersFileReader::ReadValue(const char* path, const char* section, const char* key,
                                    ParameterHandler handler) {
    if (path == nullptr) return 1;
    if (key == nullptr) return 0;

    FixedText<4096> sectionCopy;
    // No handler takes a section this long; pass it over rather than read it cut.
    if (!sectionCopy.Assign(section != nullptr ? section : kDefaultSection)) return 1;

    const GrowingProfileRead value = ReadGrowing(sectionCopy.c_str(), key, path);
    if (!value.allocated()) return 0;
    // A key that was listed but whose value is not found stops the run; it is reported and returns
    // 0.
    if (!value.found) {
        platform::ReportSkipped("the run: key " + std::string(key) + " of parameters file " + path +
                                " reads " + kNotFoundSentinel + ", so nothing runs");
        return 0;
    }
    return handler(sectionCopy.c_str(), key, value.buffer.get());
}

const char* ParametersFileReader::NextName(const char* position, char* name) {
    const std::size_t length = std::strlen(position);
    std::memcpy(name, position, length + 1);
    // The returned pointer is the start of the next name. The empty name that ends the list stops
    // the callers' loops.
    return position + length + 1;
}
