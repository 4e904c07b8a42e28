#pragma once

// COM as the stand-in provides it: the apartment's nesting count and the shell's own
// class (com.cpp), the BSTR layout (bstr.cpp), and here in-process servers registered as
// on Windows: the default value of HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32 names a
// shared library that exports DllGetClassObject.

#include "platform/com_objects.h"

namespace platform::posix_com {

// Loads the library registered for the class and asks its class factory for an object.
// The library stays loaded until UnloadUnusedLibraries finds it unused.
HResult CreateInProcessObject(const Guid& classId, const Guid& interfaceId, void** object);

// Unloads each loaded library whose DllCanUnloadNow agrees, so no object outlives its code.
void UnloadUnusedLibraries();

}  // namespace platform::posix_com
