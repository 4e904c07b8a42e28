#pragma once

#include "common/fixed_text.h"
#include "registry/reg_key.h"
#include "registry/registry_layout.h"

using StringValueText = FixedText<registry_layout::kStringValueSize>;

// Reads a string value with the byte count every string value is read with. False, and
// text empty, when the value is missing, unreadable or longer than 511 characters: such a
// value counts as missing, never as cut. A value stored without its NUL still ends
// inside the buffer.
bool ReadStringValue(const RegKey& key, const char* name, StringValueText* text);
