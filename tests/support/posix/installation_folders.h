#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temporary_folder.h"

// One installation's folders, made fresh below a temporary folder: the registry hives, the
// install folder, the desktop and the user's data folder; and what points a Linux run of the
// program at them.
struct InstallationFolders {
    InstallationFolders();

    // The run's environment: these folders, an open command that does nothing, and the
    // dialog script.
    std::vector<std::string> Variables(const std::string& dialogScript) const;

    TemporaryFolder root;
    std::filesystem::path registry = root.path() / "registry";
    std::filesystem::path install = root.path() / "install";
    std::filesystem::path desktop = root.path() / "desktop";
    std::filesystem::path data = root.path() / "data";
};

// A setup run of the book into an install folder, its files named as the tests read them.
std::vector<std::string> SetupRunArguments(const std::filesystem::path& install,
                                           const std::string& bookId = "livre");
