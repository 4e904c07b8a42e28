#pragma once

#include <cstddef>
#include <cstring>

#include "common/fixed_text.h"

// Says that the value of option `name` is too long for its field, which stays empty.
void ReportValueTooLong(const char* name, std::size_t length, std::size_t longest);

// Where the values the handlers receive come from, while a scope lives.
enum class SettingSource { kNone, kCommandLine, kParametersFile };

class SettingSourceScope {
public:
    explicit SettingSourceScope(SettingSource source);
    ~SettingSourceScope();
    SettingSourceScope(const SettingSourceScope&) = delete;
    SettingSourceScope& operator=(const SettingSourceScope&) = delete;

private:
    SettingSource outer_;
};

// Notes that some part of the program took the option or key of that name from the
// current source, so the run's account does not name it as read by none.
void MarkSettingRead(const char* name);
bool SettingWasRead(SettingSource source, const char* name);

// Fills a settings field from an option or a parameters-file value. A value too long for
// the field leaves it empty, never cut, and the user is told which option it was.
template <std::size_t Capacity>
void AssignSetting(FixedText<Capacity>& field, const char* name, const char* value) {
    MarkSettingRead(name);
    if (!field.Assign(value)) ReportValueTooLong(name, std::strlen(value), Capacity - 1);
}
