#include "tests/support/test_desktop.h"

#include <stdlib.h>

#include <algorithm>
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

std::vector<std::string> WithLaunchers(std::vector<std::string> fileNames) {
    const std::string extension = ".lnk";
    const std::size_t count = fileNames.size();
    for (std::size_t index = 0; index < count; ++index) {
        const std::string& name = fileNames[index];
        if (name.size() > extension.size() &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
            fileNames.push_back(name.substr(0, name.size() - extension.size()) + ".desktop");
        }
    }
    std::sort(fileNames.begin(), fileNames.end());
    return fileNames;
}

TestDesktop::~TestDesktop() {
    ClearTestVariable("WEBBOOK_DESKTOP_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}
