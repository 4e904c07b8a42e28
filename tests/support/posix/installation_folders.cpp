/*
 * Makes one installation's folders and describes them to a run of the program, both as environment
 * variables and as the setup command line.
 */
#include "tests/support/posix/installation_folders.h"

InstallationFolders::InstallationFolders() {
    // Only these three are created; the data folder is not made here.
    std::filesystem::create_directories(registry);
    std::filesystem::create_directories(install);
    std::filesystem::create_directories(desktop);
}

std::vector<std::string> InstallationFolders::Variables(const std::string& dialogScript) const {
    // Each entry is NAME=VALUE, the form the program-process functions set over the inherited
    // environment.
    return {"WEBBOOK_REGISTRY_DIR=" + registry.string(), "WEBBOOK_DESKTOP_DIR=" + desktop.string(),
            "XDG_DATA_HOME=" + data.string(), "WEBBOOK_OPEN_COMMAND=/bin/true",
            "WEBBOOK_DIALOGS=" + dialogScript};
}

std::vector<std::string> SetupRunArguments(const std::filesystem::path& install,
                                           const std::string& bookId) {
    // Each option and its value are separate words, with the book id as the value of
    // -autorunbookid.
    return {"-mode",
            "2",
            "-autorunbookid",
            bookId,
            "-installdirectory",
            install.string(),
            "-targetfilepath",
            "index.html",
            "-readerJSpath",
            "lecteur.js",
            "-importtoliradofilename",
            "import.7xe"};
}
