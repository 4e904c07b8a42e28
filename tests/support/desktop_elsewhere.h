#pragma once

#include <filesystem>
#include <string>

// Points the current user's desktop at another folder for the test's time, as a profile
// of another name would have it: WEBBOOK_DESKTOP_DIR on posix; on Windows the user's shell
// folder value "Desktop" (under Wine, the test prefix's), set back at the end.
class DesktopElsewhere {
public:
    explicit DesktopElsewhere(const std::filesystem::path& folder);
    ~DesktopElsewhere();
    DesktopElsewhere(const DesktopElsewhere&) = delete;
    DesktopElsewhere& operator=(const DesktopElsewhere&) = delete;

private:
    std::u16string previous_;  // Windows only: the value before, empty when there was none
};
