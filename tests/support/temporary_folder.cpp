/*
 * Makes a uniquely named folder under the system's temporary folder and removes it with everything
 * inside when the object is destroyed. Names join steady_clock ticks with a process-wide counter,
 * and creation is tried up to 100 times. The free functions read, write and list files in binary
 * form.
 */
#include "tests/support/temporary_folder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Shared by all instances in the process, so two folders made within the same tick still get
// different names.
std::atomic<unsigned> folderCount{0};

}  // namespace

TemporaryFolder::TemporaryFolder() {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // No "-" or blank in the name, so paths pass unquoted on a command line.
        const std::string name =
            "webbook_test_" + std::to_string(ticks) + "_" + std::to_string(folderCount++);
        path_ = std::filesystem::temp_directory_path() / name;
        // create_directory returns false when the name already exists, and the next counter value
        // is tried.
        if (std::filesystem::create_directory(path_)) return;
    }
    // Thrown only after 100 names in a row were taken.
    throw std::runtime_error("cannot create a temporary folder");
}

TemporaryFolder::~TemporaryFolder() {
    // The error_code form keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryFolder::File(const std::string& name) const { return (path_ / name).string(); }

void WriteTextFile(const std::string& path, const std::string& content) {
    // Binary mode writes content byte for byte, with no newline translation on Windows.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    // Checked after writing, so both a failed open and a failed write throw.
    if (!file) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened reads as an empty string, with no error.
std::string ReadTextFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

std::vector<std::string> FileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Sorted because directory iteration order is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}
