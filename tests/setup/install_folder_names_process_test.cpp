// Books installed into folders of any name, as a book's extractor hands the program the
// folder the reader chose: whatever the code page, nothing in the name is ever read as an
// option, and every step of setup is done in that very folder, never in a look-alike. Run
// against the Windows program under Wine in code pages 1252 and 932, and natively.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "registry/registry_layout.h"
#include "tests/support/code_page_text.h"
#include "tests/support/desktop_elsewhere.h"
#include "tests/support/dialog_run.h"
#include "tests/support/files_of_any_name.h"
#include "tests/support/install_folder_names.h"
#include "tests/support/program_registry.h"
#include "tests/support/stored_values.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_desktop.h"

namespace {

namespace fs = std::filesystem;
namespace layout = registry_layout;

constexpr char kBookId[] = "LIVRENOMS";
constexpr char kTargetName[] = "livre.html";
constexpr char kOpenShortcutName[] = "Ouvrir le livre";
constexpr char kDesktopShortcutName[] = "Livre des noms";
// Finish with the desktop shortcut, without opening the book.
constexpr char kFinishWithShortcut[] = "click 1007; click 1";

std::string BookPath() { return std::string(layout::kReferralsKeyPath) + "\\" + kBookId; }

class InstallFolderNameRun : public testing::TestWithParam<InstallFolderName> {
protected:
    InstallFolderNameRun() : desktop_({kDesktopShortcutName}) {
        // What a consent run for the book leaves: its key below the referrals key.
        WriteValue(BookPath(), layout::kAuthorUserIdValue, TextValue("auteur"));
    }

    fs::path Folder() const { return parent_.path() / fs::u8path(GetParam().folder); }

    // The folders a look-alike of the name would stand for, made empty beside it, so that
    // anything done in one of them shows.
    void MakeLookAlikes() const {
        std::vector<std::string> lookAlikes = GetParam().lookAlikes;
        lookAlikes.push_back(BestFitLookAlike(GetParam().folder));
        for (const std::string& lookAlike : lookAlikes) {
            if (!lookAlike.empty()) fs::create_directories(parent_.path() / fs::u8path(lookAlike));
        }
    }

    // The paths come last, so that an option injected through them would win.
    std::vector<std::string> Arguments(const std::vector<std::string>& more) const {
        std::vector<std::string> arguments = {"-mode",
                                              "2",
                                              "-autorunbookid",
                                              kBookId,
                                              "-targetfilepath",
                                              kTargetName,
                                              "-readerJSpath",
                                              "lecteur.js",
                                              "-importtoliradofilename",
                                              "import.txt",
                                              "-openshortcutname",
                                              kOpenShortcutName};
        arguments.insert(arguments.end(), more.begin(), more.end());
        arguments.insert(arguments.end(), {"-installdirectory", Folder().u8string()});
        return arguments;
    }

    std::optional<std::string> RecordedInstallDirectory() const {
        const std::optional<StoredValue> stored =
            ReadValue(BookPath(), layout::kInstallDirectoryValue);
        if (!stored) return std::nullopt;
        std::string text = stored->bytes;
        if (!text.empty() && text.back() == '\0') text.pop_back();
        return AnsiToUtf8(text);
    }

    ProgramRegistry registry_;
    TemporaryFolder parent_;
    TestDesktop desktop_;
};

TEST_P(InstallFolderNameRun, EveryStepIsDoneInTheFolderItself) {
    const fs::path folder = Folder();
    fs::create_directory(folder);
    MakeLookAlikes();
    WriteFileAt(folder / kTargetName, "<html></html>\n");
    // The desktop shortcut's name comes from the parameters file: it shows the file was read.
    WriteFileAt(folder / "parametres.ini", std::string("[parameters]\r\ndesktopshortcutname=") +
                                               kDesktopShortcutName + "\r\n");

    const DialogRun run = RunProgramWithDialogFromUtf8(
        Arguments({"-parametersfilepath", (folder / "parametres.ini").u8string(), "-rtpfilename",
                   (folder / "rapport.ini").u8string()}),
        kFinishWithShortcut);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "");

    // Nothing anywhere but in the folder, and there nothing but the book's files and setup's.
    std::vector<std::string> expected;
    for (const std::string& name :
         WithLaunchers({kTargetName, "import.txt", "lecteur.js", "parametres.ini", "rapport.ini",
                        std::string(kOpenShortcutName) + ".lnk"})) {
        expected.push_back(GetParam().folder + "/" + name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesBelow(parent_.path()), expected);

    EXPECT_NE(ReadFileAt(folder / "lecteur.js").find("var WebBookID = \"LIVRENOMS\";\r\n"),
              std::string::npos);
    EXPECT_EQ(ReadFileAt(folder / "import.txt"), " ");
    EXPECT_EQ(ReadFileAt(folder / "rapport.ini"), "[ADRTP]\r\nExitCode=0\r\n");
    const std::optional<std::string> recorded = RecordedInstallDirectory();
    ASSERT_TRUE(recorded.has_value());
    EXPECT_TRUE(NamesSameFile(*recorded, folder)) << *recorded;

    const std::string openTarget =
        ShortcutTarget(folder / (std::string(kOpenShortcutName) + ".lnk"));
    EXPECT_TRUE(TargetIs(openTarget, folder / kTargetName)) << openTarget;
    EXPECT_EQ(desktop_.Shortcuts(),
              std::vector<std::string>{DesktopShortcutFile(kDesktopShortcutName)});
    const std::string desktopTarget =
        DesktopShortcutTarget(fs::u8path(desktop_.Shortcut(kDesktopShortcutName)));
    EXPECT_TRUE(TargetIs(desktopTarget, folder / kTargetName)) << desktopTarget;
}

INSTANTIATE_TEST_SUITE_P(Names, InstallFolderNameRun, testing::ValuesIn(InstallFolderNames()),
                         [](const testing::TestParamInfo<InstallFolderName>& name) {
                             return name.param.name;
                         });

class MissingInstallFolderRun : public InstallFolderNameRun {};

// A folder that is not there is never stood in for by a look-alike that is. Where the code
// page cannot hold the name, the program has no path for it: every step that needs the
// folder is skipped, its recording included.
TEST_P(MissingInstallFolderRun, IsNeverStoodInForByALookAlike) {
    MakeLookAlikes();
    const DialogRun run = RunProgramWithDialogFromUtf8(
        Arguments({"-desktopshortcutname", kDesktopShortcutName}), kFinishWithShortcut);
    EXPECT_EQ(run.exitCode, 1);

    EXPECT_EQ(FilesBelow(parent_.path()), std::vector<std::string>{});
    std::string held;
    if (!TextInCodePage(fs::u8path(GetParam().folder).u16string(), &held)) {
        const std::optional<std::string> recorded = RecordedInstallDirectory();
        EXPECT_FALSE(recorded.has_value()) << *recorded;
        EXPECT_EQ(desktop_.Shortcuts(), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Names, MissingInstallFolderRun,
                         testing::Values(InstallFolderNamed("FullwidthQuoteAndHyphens"),
                                         InstallFolderNamed("PolishLetters")),
                         [](const testing::TestParamInfo<InstallFolderName>& name) {
                             return name.param.name;
                         });

class SiblingShortNameRun : public InstallFolderNameRun {};

// Wine makes short names from a hash, so two folders beyond the code page may share one
// ("\xC5\x81ivre 188" and "\xC5\x81ivre 828" both _IVR~0F5): whatever setup does, it does in
// the folder itself or not at all, never in its sibling.
TEST_P(SiblingShortNameRun, NothingIsDoneInTheSibling) {
    const fs::path folder = Folder();
    fs::create_directory(folder);
    MakeLookAlikes();
    WriteFileAt(folder / kTargetName, "<html></html>\n");
    const DialogRun run = RunProgramWithDialogFromUtf8(
        Arguments({"-desktopshortcutname", kDesktopShortcutName}), kFinishWithShortcut);
    EXPECT_EQ(run.exitCode, 1);
    for (const std::string& sibling : GetParam().lookAlikes) {
        EXPECT_EQ(FilesBelow(parent_.path() / fs::u8path(sibling)), std::vector<std::string>{});
    }
    const std::optional<std::string> recorded = RecordedInstallDirectory();
    if (recorded) {
        EXPECT_TRUE(NamesSameFile(*recorded, folder)) << *recorded;
    }
}

INSTANTIATE_TEST_SUITE_P(Names, SiblingShortNameRun,
                         testing::Values(InstallFolderName{"SiblingsOfOneShortName",
                                                           "\xC5\x81ivre 188",
                                                           {"\xC5\x81ivre 828"}}),
                         [](const testing::TestParamInfo<InstallFolderName>& name) {
                             return name.param.name;
                         });

// The desktop of a profile named beyond the code page gets the shortcut itself, never a
// look-alike folder.
TEST(DesktopBeyondTheCodePage, GetsTheDesktopShortcut) {
    const ProgramRegistry registry;
    TemporaryFolder profile;
    const std::string desktopName = InstallFolderNamed("PolishLetters").folder;
    const fs::path desktop = profile.path() / fs::u8path(desktopName);
    fs::create_directory(desktop);
    const std::string lookAlike = BestFitLookAlike(desktopName);
    if (!lookAlike.empty()) fs::create_directory(profile.path() / fs::u8path(lookAlike));
    const DesktopElsewhere movedDesktop(desktop);
    TemporaryFolder install;
    WriteFileAt(install.path() / kTargetName, "<html></html>\n");

    const DialogRun run = RunProgramWithDialogFromUtf8(
        {"-mode", "2", "-installdirectory", install.path().u8string(), "-targetfilepath",
         kTargetName, "-desktopshortcutname", kDesktopShortcutName},
        kFinishWithShortcut);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "");

    const std::string shortcut = DesktopShortcutFile(kDesktopShortcutName);
    EXPECT_EQ(FilesBelow(profile.path()), std::vector<std::string>{desktopName + "/" + shortcut});
    const std::string target = DesktopShortcutTarget(desktop / shortcut);
    EXPECT_TRUE(TargetIs(target, install.path() / kTargetName)) << target;
}

}  // namespace
