/*
 * Gives each test its own registry key under the current user, named by process id and tick count.
 * The key is emptied at construction and deleted at destruction.
 */
#include "tests/support/scratch_registry.h"

#include <windows.h>

#include <string>

ScratchRegistry::ScratchRegistry()
    : keyPath_("Software\\WebbookAutorunTests\\" + std::to_string(GetCurrentProcessId()) + "_" +
               std::to_string(GetTickCount64())) {
    RegDeleteTreeA(HKEY_CURRENT_USER, keyPath_.c_str());
}

ScratchRegistry::~ScratchRegistry() { RegDeleteTreeA(HKEY_CURRENT_USER, keyPath_.c_str()); }
