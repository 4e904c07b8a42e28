#pragma once

#include <string>
#include <vector>

#include "tests/support/link_reader.h"

// The file that stands for the desktop shortcut of that name on the platform's desktop:
// "name.lnk" on Windows; on posix "name.desktop", the launcher alone, which Linux desktops
// open where they cannot read a .lnk.
std::string DesktopShortcutFile(const std::string& name);

// What the platform's desktop makes of that file: on Windows the shell link as lnkinfo reads
// it; on posix the launcher's target (the file `gio launch` opens) as the local path and its
// Icon as the icon location.
LinkReading ReadDesktopShortcut(const std::string& path);

// The file names of a folder where shortcuts were made, sorted: these names, and on posix
// beside each shortcut "name.lnk" the desktop launcher "name.desktop".
std::vector<std::string> WithLaunchers(std::vector<std::string> fileNames);

// The desktop folder where the program makes the desktop shortcut, clear of the test's
// shortcuts at its start and end: on posix a fresh folder named by WEBBOOK_DESKTOP_DIR, on
// Windows the user's own desktop (under Wine, the test prefix's), where the shortcuts
// named after baseNames ("name.lnk", "name (N).lnk") are removed before and after. Its
// shortcuts are the files DesktopShortcutFile names.
class TestDesktop {
public:
    explicit TestDesktop(std::vector<std::string> baseNames);
    ~TestDesktop();
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;

    // The folder, in the platform's own form.
    const std::string& folder() const { return folder_; }
    // The path of DesktopShortcutFile(name) there, in the platform's own form.
    std::string Shortcut(const std::string& name) const;
    // The file names of the test's shortcuts found there, sorted.
    std::vector<std::string> Shortcuts() const;

private:
    void RemoveShortcuts() const;
    bool IsTestShortcut(const std::string& fileName) const;

    std::string folder_;
    std::vector<std::string> baseNames_;
};
