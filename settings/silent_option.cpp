#include "settings/silent_option.h"

#include <cstring>
#include <string>

#include "common/ascii_text.h"
#include "platform/diagnostics.h"

bool AssignSilentOption(const char* name, const char* value, bool* silent) {
    if (!EqualsIgnoringAsciiCase(name, "silent")) return false;
    *silent = std::strcmp(value, "1") == 0;
    return true;
}

void ReportSilentRun(const char* instead) {
    platform::ReportRefusal(std::string("silent run (-silent 1): no dialog shown; ") + instead);
}
