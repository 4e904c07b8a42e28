#pragma once

#include <algorithm>
#include <string>

namespace platform::posix_files {

// A path as the program writes it, with Windows' separators, as a posix path.
inline std::string PosixPath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace platform::posix_files
