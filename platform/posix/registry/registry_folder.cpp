/*
 * Names the hive folder from the environment when that is set and non-empty, else a fixed
 * subfolder of the data home.
 */
#include "platform/posix/registry/registry_folder.h"

#include <cstdlib>

#include "platform/posix/files/home_folder.h"
#include "platform/posix/status/system_status.h"

namespace platform::posix_registry {

bool RegistryFolder(std::string* folder) {
    const char* configured = std::getenv("WEBBOOK_REGISTRY_DIR");
    if (configured != nullptr && *configured != '\0') {
        *folder = configured;
    } else {
        if (!posix_folders::DataHomeFolder(folder)) {
            posix_status::Diagnose(
                "registry: neither WEBBOOK_REGISTRY_DIR nor a home folder is known");
            return false;
        }
        *folder += "/webbook-autorun/registry";
    }
    // The configured folder skips the home lookup but must still pass AbsolutePath, which can
    // fail.
    return posix_folders::AbsolutePath(folder);
}

}  // namespace platform::posix_registry
