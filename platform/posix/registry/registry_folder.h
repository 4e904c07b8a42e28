#pragma once

#include <string>

namespace platform::posix_registry {

// The folder of the hives: $WEBBOOK_REGISTRY_DIR, else webbook-autorun/registry below
// $XDG_DATA_HOME or ~/.local/share. Absolute, so that keys opened now keep naming it when
// the working folder changes. False, said on stderr, when no folder can be named.
bool RegistryFolder(std::string* folder);

}  // namespace platform::posix_registry
