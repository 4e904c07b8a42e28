#pragma once

#include <cstddef>
#include <cstring>

#include "common/fixed_text.h"

// Says that the value of option `name` is too long for its field, which stays empty.
void ReportValueTooLong(const char* name, std::size_t length, std::size_t longest);

// Fills a settings field from an option or a parameters-file value. A value too long for
// the field leaves it empty, never cut, and the user is told which option it was.
template <std::size_t Capacity>
void AssignSetting(FixedText<Capacity>& field, const char* name, const char* value) {
    if (!field.Assign(value)) ReportValueTooLong(name, std::strlen(value), Capacity - 1);
}
