#include "tests/support/program_registry.h"

#include <windows.h>

#include "registry/registry_layout.h"

ProgramRegistry::ProgramRegistry() {
    RegDeleteTreeA(HKEY_CURRENT_USER, registry_layout::kUserDataKeyPath);
}

ProgramRegistry::~ProgramRegistry() {
    RegDeleteTreeA(HKEY_CURRENT_USER, registry_layout::kUserDataKeyPath);
}
