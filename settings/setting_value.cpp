#include "settings/setting_value.h"

#include <set>
#include <string>

#include "platform/diagnostics.h"

namespace {

// The launcher and the mode both read some options: each is reported once.
std::set<std::string> reportedOptions;

}  // namespace

void ReportValueTooLong(const char* name, std::size_t length, std::size_t longest) {
    if (!reportedOptions.insert(name).second) return;
    platform::ReportRefusal("option " + std::string(name) + " ignored: its value of " +
                            std::to_string(length) + " characters is longer than the " +
                            std::to_string(longest) + " it may have");
}
