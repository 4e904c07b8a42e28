/*
 * Swaps an option's path for the platform's exact form of it, clearing the field when none exists
 * or it does not fit.
 */
#include "settings/command_line_path.h"

#include <string>

#include "platform/command_line_paths.h"

bool UseExactCommandLinePath(FixedText<1024>& path) {
    if (path.empty()) return true;
    std::string exactPath;
    if (!platform::ExactPathFromCommandLine(path.c_str(), &exactPath) ||
        !path.Assign(exactPath.c_str())) {
        path.Clear();
        return false;
    }
    return true;
}
