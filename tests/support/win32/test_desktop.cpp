/*
 * Finds the user's desktop folder through the shell and removes the test's shortcuts there both
 * when a TestDesktop is made and when it goes.
 */
#include "tests/support/test_desktop.h"

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

TestDesktop::TestDesktop(std::vector<std::string> baseNames) : baseNames_(std::move(baseNames)) {
    char folder[MAX_PATH];
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT,
                                folder))) {
        throw std::runtime_error("the shell gives no desktop folder");
    }
    folder_ = folder;
    RemoveShortcuts();
}

// No launcher files are added here: the names only come back sorted.
std::vector<std::string> WithLaunchers(std::vector<std::string> fileNames) {
    std::sort(fileNames.begin(), fileNames.end());
    return fileNames;
}

TestDesktop::~TestDesktop() { RemoveShortcuts(); }

// A desktop shortcut is the name with .lnk added, e.g. Books becomes Books.lnk.
std::string DesktopShortcutFile(const std::string& name) { return name + ".lnk"; }

LinkReading ReadDesktopShortcut(const std::string& path) { return ReadLinkWithLnkinfo(path); }
