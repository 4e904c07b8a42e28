/*
 * Copies a string resource of the given module into a caller's buffer and returns the characters
 * copied, 0 when there is none.
 */
#include "platform/resources.h"

#include <windows.h>

namespace platform {

int LoadStringResource(ModuleHandle module, unsigned id, char* buffer, int bufferSize) {
    return LoadStringA(static_cast<HINSTANCE>(module), id, buffer, bufferSize);
}

}  // namespace platform
