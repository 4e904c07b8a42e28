/*
 * Gives a test its own empty registry: a fresh folder under /tmp, named in WEBBOOK_REGISTRY_DIR
 * while the object lives. At the end the variable is unset and the folder deleted.
 */
#include "tests/support/scratch_registry.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

ScratchRegistry::ScratchRegistry() : keyPath_("Software\\WebbookAutorunTests") {
    char pattern[] = "/tmp/webbook_registry_XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot create a hive folder");
    folder_ = pattern;
    setenv("WEBBOOK_REGISTRY_DIR", folder_.c_str(), 1);
}

ScratchRegistry::~ScratchRegistry() {
    unsetenv("WEBBOOK_REGISTRY_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}
