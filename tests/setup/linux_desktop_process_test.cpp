// What a Linux reader finds after installing a book twice with the real program: on the
// desktop launchers alone, one icon a shortcut; in the install folder each shortcut with its
// launcher beside it, numbered alike; every launcher accepted by desktop-file-validate and
// opening the book through gio launch; and a book file type that xdg-mime knows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/posix/desktop_readers.h"
#include "tests/support/posix/installation_folders.h"
#include "tests/support/posix/program_process.h"
#include "tests/support/temporary_folder.h"

namespace {

// Blanks, quotes, '%', '$' and a letter beyond ASCII in every name and path.
constexpr char kInstallFolderName[] = "Livres d'été 100% $HOME";
constexpr char kTargetName[] = "le \"livre\" à 50%.html";
// No double quote: Windows gives no file such a name, and the Linux build refuses it alike.
constexpr char kOpenShortcutName[] = "Lancer `le livre` $PATH";
constexpr char kDesktopShortcutName[] = "Encyclopédie 'du' jardin l'été 100% $HOME";
// The dialog script's text, with its own escapes.
constexpr char kNameTheDesktopShortcut[] =
    "text 1005 \"Encyclopédie 'du' jardin l'été 100% $HOME\"; click 1007; click 1";

std::vector<std::string> Pairs(const std::string& name) {
    return {name + " (0).desktop", name + " (0).lnk", name + ".desktop", name + ".lnk"};
}

std::vector<std::string> Launchers(const std::string& name) {
    return {name + " (0).desktop", name + ".desktop"};
}

TEST(LinuxDesktop, TwoInstallsLeaveLaunchersThatOpenTheBookAndATypeTheDesktopKnows) {
    InstallationFolders folders;
    const std::filesystem::path install = folders.root.path() / kInstallFolderName;
    std::filesystem::create_directories(install);
    const std::string target = (install / kTargetName).string();
    const std::vector<std::string> arguments = {"-mode",
                                                "2",
                                                "-installdirectory",
                                                install.string(),
                                                "-targetfilepath",
                                                kTargetName,
                                                "-openshortcutname",
                                                kOpenShortcutName,
                                                "-shortcuticonpath",
                                                "livre.ico",
                                                "-importtoliradofilename",
                                                "import.7xe"};
    const std::string errors = folders.root.File("errors.txt");

    for (int install_run = 0; install_run < 2; ++install_run) {
        std::string said;
        ASSERT_EQ(
            RunProgramProcess(arguments, folders.Variables(kNameTheDesktopShortcut), errors, &said),
            1);
        EXPECT_EQ(ReadTextFile(errors), "") << "run " << install_run;
    }

    std::vector<std::string> expectedInstall = Pairs(kOpenShortcutName);
    expectedInstall.push_back("import.7xe");
    std::sort(expectedInstall.begin(), expectedInstall.end());
    EXPECT_EQ(FileNames(install), expectedInstall);
    EXPECT_EQ(FileNames(folders.desktop), Launchers(kDesktopShortcutName));

    const std::vector<std::filesystem::path> launchers = {
        install / (std::string(kOpenShortcutName) + ".desktop"),
        install / (std::string(kOpenShortcutName) + " (0).desktop"),
        folders.desktop / (std::string(kDesktopShortcutName) + ".desktop"),
        folders.desktop / (std::string(kDesktopShortcutName) + " (0).desktop")};
    for (const auto& launcher : launchers) {
        EXPECT_EQ(LauncherErrors(launcher.string()), "") << launcher;
        const auto opened = OpenedByGioLaunch(launcher.string());
        ASSERT_TRUE(opened.has_value()) << launcher;
        EXPECT_EQ(opened->argumentCount, 1) << launcher;
        EXPECT_EQ(opened->argument, target) << launcher;
    }

    EXPECT_EQ(FileTypeByXdgMime((install / "import.7xe").string(), folders.data.string()),
              "application/x-7xefile");
}

// On the desktop a name is taken by a launcher or a shortcut file of that name alike, and
// neither is ever replaced: what was there stays, and the new launcher takes the first
// free name.
TEST(LinuxDesktop, TheLauncherTakesTheFirstNameNeitherKindHas) {
    struct Case {
        std::vector<std::string> present;
        std::string made;
    };
    const Case cases[] = {
        {{}, "livre Web.desktop"},
        {{"livre Web.lnk"}, "livre Web (0).desktop"},
        {{"livre Web.desktop"}, "livre Web (0).desktop"},
        {{"livre Web.lnk", "livre Web (0).desktop"}, "livre Web (1).desktop"},
        {{"livre Web.desktop", "livre Web (0).lnk", "livre Web (1).desktop"},
         "livre Web (2).desktop"},
        {{"livre Web (0).lnk"}, "livre Web.desktop"},
    };
    for (const Case& test : cases) {
        InstallationFolders folders;
        for (const std::string& name : test.present) {
            WriteTextFile((folders.desktop / name).string(), "theirs: " + name);
        }
        std::string said;
        ASSERT_EQ(
            RunProgramProcess(SetupRunArguments(folders.install),
                              folders.Variables("text 1005 \"livre Web\"; click 1007; click 1"),
                              folders.root.File("errors.txt"), &said),
            1);

        std::vector<std::string> expected = test.present;
        expected.push_back(test.made);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FileNames(folders.desktop), expected) << test.made;
        for (const std::string& name : test.present) {
            EXPECT_EQ(ReadTextFile((folders.desktop / name).string()), "theirs: " + name);
        }
        EXPECT_EQ(LauncherErrors((folders.desktop / test.made).string()), "") << test.made;
    }
}

}  // namespace
