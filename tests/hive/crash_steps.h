#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The changes that the crash test's writer makes, in order: step j sets "v<j>" to j in
// key "k<j/40>", except that every fourth step deletes the value set two steps before.
struct CrashStep {
    std::string key;  // below HKEY_CURRENT_USER
    std::string value;
    bool remove;
};

inline CrashStep CrashStepAt(std::size_t step) {
    const std::string key = "Software\\Crash\\k" + std::to_string(step / 40);
    if (step % 4 == 3) return {key, "v" + std::to_string(step - 2), true};
    return {key, "v" + std::to_string(step), false};
}
