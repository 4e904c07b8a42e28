#include "tests/support/test_desktop.h"

#include <windows.h>
#include <shlobj.h>

#include <utility>

TestDesktop::TestDesktop(std::vector<std::string> shortcutNames)
    : shortcutNames_(std::move(shortcutNames)) {
    char folder[MAX_PATH] = "";
    if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, folder))) {
        path_ = folder;
    }
    RemoveTestShortcuts();
}

TestDesktop::~TestDesktop() { RemoveTestShortcuts(); }
