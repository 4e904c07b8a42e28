#include "tests/support/posix/installation_folders.h"

InstallationFolders::InstallationFolders() {
    std::filesystem::create_directories(registry);
    std::filesystem::create_directories(install);
    std::filesystem::create_directories(desktop);
}

std::vector<std::string> InstallationFolders::Variables(const std::string& dialogScript) const {
    return {"WEBBOOK_REGISTRY_DIR=" + registry.string(), "WEBBOOK_DESKTOP_DIR=" + desktop.string(),
            "XDG_DATA_HOME=" + data.string(),
            "WEBBOOK_OPEN_COMMAND=/bin/true", "WEBBOOK_DIALOGS=" + dialogScript};
}
