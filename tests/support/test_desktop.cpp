/*
 * Lists and removes the test's shortcuts in the desktop folder. A file counts as one of them only
 * if it carries the platform's shortcut extension and its stem is a base name or "base (…)".
 * Shortcuts builds its list from IsTestShortcut, and RemoveShortcuts deletes exactly that list.
 */
#include "tests/support/test_desktop.h"

#include <algorithm>
#include <filesystem>

std::string TestDesktop::Shortcut(const std::string& name) const {
    return (std::filesystem::path(folder_) / DesktopShortcutFile(name)).string();
}

std::vector<std::string> TestDesktop::Shortcuts() const {
    std::vector<std::string> names;
    std::error_code ignored;
    // With the error_code form, a missing or unreadable folder yields an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ignored)) {
        const std::string name = entry.path().filename().string();
        if (IsTestShortcut(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void TestDesktop::RemoveShortcuts() const {
    for (const std::string& name : Shortcuts()) {
        std::error_code ignored;
        // Removal errors are ignored, so one shortcut that cannot be removed does not stop the
        // rest.
        std::filesystem::remove(std::filesystem::path(folder_) / name, ignored);
    }
}

bool TestDesktop::IsTestShortcut(const std::string& fileName) const {
    // DesktopShortcutFile with an empty name gives the extension alone.
    const std::string extension = DesktopShortcutFile("");
    if (fileName.size() < extension.size() ||
        fileName.compare(fileName.size() - extension.size(), extension.size(), extension) != 0) {
        return false;
    }
    const std::string stem = fileName.substr(0, fileName.size() - extension.size());
    // The size test leaves at least one character inside the parentheses: for "Book", "Book (2)"
    // matches and "Book ()" does not.
    for (const std::string& baseName : baseNames_) {
        if (stem == baseName) return true;
        // "name (N)"
        if (stem.size() > baseName.size() + 3 && stem.compare(0, baseName.size(), baseName) == 0 &&
            stem.compare(baseName.size(), 2, " (") == 0 && stem.back() == ')') {
            return true;
        }
    }
    return false;
}
