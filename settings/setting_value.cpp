#include "settings/setting_value.h"

#include <set>
#include <string>

#include "platform/diagnostics.h"

void ReportValueTooLong(const char* name, std::size_t length, std::size_t longest) {
    // The launcher and the mode both read some options: say it once.
    static std::set<std::string> reported;
    if (!reported.insert(name).second) return;
    platform::ReportRefusal("option " + std::string(name) + " ignored: its value of " +
                            std::to_string(length) + " characters is longer than the " +
                            std::to_string(longest) + " it may have");
}
