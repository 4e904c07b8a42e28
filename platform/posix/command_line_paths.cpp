#include "platform/command_line_paths.h"

namespace platform {

// The arguments arrive as the bytes of the names, so every value is already exact.
bool ExactPathFromCommandLine(const char* value, std::string* path) {
    *path = value;
    return true;
}

}  // namespace platform
