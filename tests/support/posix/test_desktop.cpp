#include "tests/support/test_desktop.h"

#include <stdlib.h>

#include <filesystem>
#include <utility>

namespace {

constexpr char kDesktopVariable[] = "WEBBOOK_DESKTOP_DIR";

}  // namespace

TestDesktop::TestDesktop(std::vector<std::string> shortcutNames)
    : shortcutNames_(std::move(shortcutNames)) {
    std::string pattern = (std::filesystem::temp_directory_path() / "webbook-desktop-XXXXXX");
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    setenv(kDesktopVariable, path_.c_str(), 1);
}

TestDesktop::~TestDesktop() {
    unsetenv(kDesktopVariable);
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
}
