#pragma once

#include <string>

#include "platform/registry.h"

// The run's account of the registry: each key made or opened to write, and each value
// written, or why not. Each returns the status it was given.

// "HKEY_CURRENT_USER\Software\...": a key below a root, as the account names it.
std::string CurrentUserKeyName(const std::string& path);

// Says only a failure: a key is no step of its own.
platform::RegistryStatus AccountForKey(platform::RegistryStatus status, const std::string& key);

platform::RegistryStatus AccountForValue(platform::RegistryStatus status, const std::string& key,
                                         const char* name, const std::string& value);
