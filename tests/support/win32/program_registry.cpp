/*
 * A ProgramRegistry deletes the program's registry keys when it is made and again when it goes:
 * the user data key, the book file extension and type under both the classes root and the current
 * user, and the reader component class. Each RegDeleteTreeA result is ignored, so an absent key
 * does not stop the others.
 */
#include "tests/support/program_registry.h"

#include <windows.h>

#include "registry/registry_layout.h"
#include "tests/support/reader_component_registration.h"

namespace {

void DeleteProgramKeys() {
    RegDeleteTreeA(HKEY_CURRENT_USER, registry_layout::kUserDataKeyPath);
    RegDeleteTreeA(HKEY_CLASSES_ROOT, registry_layout::kBookFileExtensionKeyPath);
    RegDeleteTreeA(HKEY_CLASSES_ROOT, registry_layout::kBookFileTypeKeyPath);
    RegDeleteTreeA(HKEY_CURRENT_USER, registry_layout::kUserBookFileExtensionKeyPath);
    RegDeleteTreeA(HKEY_CURRENT_USER, registry_layout::kUserBookFileTypeKeyPath);
    RegDeleteTreeA(HKEY_CLASSES_ROOT, kReaderComponentClassKeyPath);
}

}  // namespace

ProgramRegistry::ProgramRegistry() { DeleteProgramKeys(); }

ProgramRegistry::~ProgramRegistry() { DeleteProgramKeys(); }
