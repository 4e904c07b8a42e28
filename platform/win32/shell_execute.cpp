/*
 * Hands a file to the Windows shell with a verb; a result above 32 means success, anything else is
 * an error code.
 */
#include "platform/shell_execute.h"

#include <windows.h>

#include <shellapi.h>

namespace platform {

std::intptr_t ExecuteWithShell(const char* verb, const char* file, int showCommand) {
    return reinterpret_cast<std::intptr_t>(
        ShellExecuteA(nullptr, verb, file, nullptr, nullptr, showCommand));
}

}  // namespace platform
