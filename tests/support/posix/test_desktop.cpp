#include "tests/support/test_desktop.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <utility>

#include "tests/support/test_environment.h"

TestDesktop::TestDesktop(std::vector<std::string> baseNames) : baseNames_(std::move(baseNames)) {
    char pattern[] = "/tmp/webbook_desktop_XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot create a desktop folder");
    folder_ = pattern;
    SetTestVariable("WEBBOOK_DESKTOP_DIR", folder_);
}

std::vector<std::string> ShortcutFileNames(const std::string& shortcutFileName) {
    const std::string stem = shortcutFileName.substr(0, shortcutFileName.rfind(".lnk"));
    return {stem + ".desktop", shortcutFileName};
}

TestDesktop::~TestDesktop() {
    ClearTestVariable("WEBBOOK_DESKTOP_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}
