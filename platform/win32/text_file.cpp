#include "platform/text_file.h"

#include <cstdio>

namespace platform {

bool WriteTextModeFile(const char* path, const char* text, std::size_t length) {
    std::FILE* file = std::fopen(path, "wt");
    if (file == nullptr) return false;
    const bool written = std::fwrite(text, 1, length, file) == length;
    return (std::fclose(file) == 0) && written;
}

}  // namespace platform
