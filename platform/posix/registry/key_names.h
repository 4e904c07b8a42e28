#pragma once

#include <string>
#include <vector>

#include "platform/registry.h"

namespace platform::posix_registry {

// The levels of a subkey path as the calls accept it: empty levels are skipped, a leading
// backslash is refused (kBadPathname), and so is a level longer than Windows allows or,
// when creating, a line break, which a hive file's key line cannot hold (kInvalidParameter,
// said on stderr). No subkey (nullptr) is no level.
RegistryStatus SubkeyLevels(const char* subkey, bool creating, std::vector<std::string>* levels);

}  // namespace platform::posix_registry
