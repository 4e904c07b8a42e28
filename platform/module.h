#pragma once

namespace platform {

// The platform's module handle (HINSTANCE/HMODULE on Windows), opaque to the program.
using ModuleHandle = void*;

// The handle of the running program file.
ModuleHandle GetProgramModule();

}  // namespace platform
