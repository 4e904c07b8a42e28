#include "tests/support/test_desktop.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

std::vector<std::string> TestDesktop::FileNames() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path_, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void TestDesktop::RemoveTestShortcuts() const {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path_, error)) {
        const std::string file = entry.path().filename().string();
        for (const std::string& name : shortcutNames_) {
            const bool plain = file == name + ".lnk";
            const bool numbered = file.rfind(name + " (", 0) == 0 &&
                                  file.size() > name.size() + 6 &&
                                  file.compare(file.size() - 5, 5, ").lnk") == 0;
            if (plain || numbered) std::filesystem::remove(entry.path(), error);
        }
    }
}
