#pragma once

#include <string>

// A registry area of the test's own, empty at the start and gone at the end: a fresh hive
// folder on posix, a fresh key below HKEY_CURRENT_USER\Software on Windows. KeyPath() is
// the path, below HKEY_CURRENT_USER, under which the test may create keys.
class ScratchRegistry {
public:
    ScratchRegistry();
    ~ScratchRegistry();
    ScratchRegistry(const ScratchRegistry&) = delete;
    ScratchRegistry& operator=(const ScratchRegistry&) = delete;

    const std::string& KeyPath() const { return keyPath_; }

private:
    std::string keyPath_;
    std::string folder_;  // posix only
};
