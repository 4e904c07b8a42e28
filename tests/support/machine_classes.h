#pragma once

#include <optional>
#include <string>

#include "tests/support/stored_values.h"

// The machine's classes alone, without the user's classes that HKEY_CLASSES_ROOT shows over
// them: HKEY_LOCAL_MACHINE\Software\Classes on Windows, the classes hive on posix. Where a
// test writes through HKEY_CLASSES_ROOT a key the user does not have, it lands here.
std::optional<StoredValue> MachineClassesValue(const std::string& keyPath, const char* name);
bool MachineClassesKeyExists(const std::string& keyPath);
