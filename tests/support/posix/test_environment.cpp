/*
 * Linux forms of the test environment helpers: the test program's folder comes from
 * /proc/self/exe, shared libraries end in .so, variables are set in this process's environment,
 * and there is no ANSI code page name.
 */
#include "tests/support/test_environment.h"

#include <stdlib.h>

#include <filesystem>

std::string TestProgramFolder() {
    // The trailing slash lets callers append a file name directly.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

std::string SharedLibraryFileName(const std::string& baseName) { return baseName + ".so"; }

void SetTestVariable(const std::string& name, const std::string& value) {
    setenv(name.c_str(), value.c_str(), 1);
}

void ClearTestVariable(const std::string& name) { unsetenv(name.c_str()); }

std::string AnsiCodePageName() { return std::string(); }
