#pragma once

#include <string>
#include <vector>

// The desktop folder the program sees during a test. Natively a fresh temporary folder that
// WEBBOOK_DESKTOP_DIR names while the object lives; under Wine the test prefix's own
// desktop, from which the shortcuts of the given names ("name.lnk", "name (N).lnk") are
// removed before and after, and nothing else.
class TestDesktop {
public:
    explicit TestDesktop(std::vector<std::string> shortcutNames);
    ~TestDesktop();
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;

    // The folder, in the platform's own form.
    const std::string& path() const { return path_; }
    // The files in it, sorted.
    std::vector<std::string> FileNames() const;

private:
    void RemoveTestShortcuts() const;

    std::vector<std::string> shortcutNames_;
    std::string path_;
};
