#pragma once

#include "platform/module.h"

namespace platform {

// Copies string resource id of module into buffer (LoadStringA): at most bufferSize - 1
// characters and a NUL. Returns the number of characters copied, 0 when there is no
// such string.
int LoadStringResource(ModuleHandle module, unsigned id, char* buffer, int bufferSize);

}  // namespace platform
