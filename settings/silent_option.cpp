/*
 * Recognises the option silent in any ASCII case and marks it read. Only the exact value "1" makes
 * the run silent, so "yes" or " 1" leave it off.
 */
#include "settings/silent_option.h"

#include <cstring>
#include <string>

#include "common/ascii_text.h"
#include "platform/diagnostics.h"
#include "settings/setting_value.h"

bool AssignSilentOption(const char* name, const char* value, bool* silent) {
    // Any other name leaves *silent untouched and returns false, so the caller can try its other
    // options.
    if (!EqualsIgnoringAsciiCase(name, "silent")) return false;
    MarkSettingRead(name);
    *silent = std::strcmp(value, "1") == 0;
    return true;
}

void ReportSilentRun(const char* instead) {
    platform::ReportSkipped(std::string("the dialog: a silent run (-silent 1) shows none; ") +
                            instead);
}
