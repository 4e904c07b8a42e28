#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The fuzzer's bytes cut at each NUL into texts, as many as the input has (at least one).
inline std::vector<std::string> SplitAtNul(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> parts(1);
    for (std::size_t index = 0; index < size; ++index) {
        if (data[index] == 0) {
            parts.emplace_back();
        } else {
            parts.back() += static_cast<char>(data[index]);
        }
    }
    return parts;
}

// Stops the run with the fuzzer's report when a property does not hold.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__,   \
                         __LINE__);                                                            \
            __builtin_trap();                                                                  \
        }                                                                                      \
    } while (false)
