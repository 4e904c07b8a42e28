/*
 * Returns the module handle of the program's own executable, as Windows loaded it.
 */
#include "platform/module.h"

#include <windows.h>

namespace platform {

ModuleHandle GetProgramModule() { return GetModuleHandleA(nullptr); }

}  // namespace platform
