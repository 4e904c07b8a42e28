#include "tests/support/program_registry.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

ProgramRegistry::ProgramRegistry() {
    char pattern[] = "/tmp/webbook_program_registry_XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot create a hive folder");
    folder_ = pattern;
    setenv("WEBBOOK_REGISTRY_DIR", folder_.c_str(), 1);
    // The book file type goes to the desktop's data folder too: one of the test's own.
    setenv("XDG_DATA_HOME", (folder_ + "/data").c_str(), 1);
}

ProgramRegistry::~ProgramRegistry() {
    unsetenv("WEBBOOK_REGISTRY_DIR");
    unsetenv("XDG_DATA_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}
