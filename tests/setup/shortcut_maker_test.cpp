// Shortcuts made through the platform's shell link object: natively the stand-in's own
// writer, under Wine the Windows shell's. Every shortcut made is read back with lnkinfo.
#include "setup/shortcut_maker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/com.h"
#include "setup/setup_settings.h"
#include "tests/support/code_page_text.h"
#include "tests/support/link_reader.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_desktop.h"
#include "tests/ui/built_resources.h"
#include "ui/module_handles.h"

namespace {

using platform::HResult;

// The values the maker returns when a shortcut was made and when there was nothing to make.
// kOldContent fills files that already exist, so a test can show they were not overwritten.
constexpr HResult kMade = 0;
constexpr HResult kNothingToDo = 1;
constexpr char kOldContent[] = "ancien";

class ShortcutMakerTest : public testing::Test {
protected:
    // ResourceModule points at the built program so that its string table names are found. The
    // install directory is this test's temporary folder, which is where CreateOpenShortcut writes.
    // COM is initialized here and uninitialized in TearDown, once per test.
    void SetUp() override {
        ResourceModule = BuiltProgramModule();
        ResetSetupSettings();
        SetupSettings.InstallDirectory.Assign(install_.path().string().c_str());
        platform::InitializeCom();  // as the entry point does before any mode runs
    }
    void TearDown() override { platform::UninitializeCom(); }

    std::string InstallFile(const std::string& name) const { return install_.File(name); }

    // The link points at target and carries icon (none when empty), at index 0 in a .lnk as
    // lnkinfo reads it; a Linux desktop's launcher as the desktop reads it.
    static void ExpectLink(const std::string& path, const std::string& target,
                           const std::string& icon) {
        // Only a name ending in ".lnk" is read with lnkinfo. Any other path is read as a desktop
        // launcher, and the icon index is checked only for .lnk files.
        const bool linkFile = path.size() > 4 && path.compare(path.size() - 4, 4, ".lnk") == 0;
        const LinkReading reading =
            linkFile ? ReadLinkWithLnkinfo(path) : ReadDesktopShortcut(path);
        // Paths reach the maker in the ANSI code page, while the readers print UTF-8, so the
        // expectation is converted before comparing.
        EXPECT_EQ(reading.localPath, AnsiToUtf8(target)) << reading.output;
        EXPECT_EQ(reading.iconLocation, AnsiToUtf8(icon)) << reading.output;
        if (linkFile) {
            EXPECT_EQ(reading.iconIndex, "0") << reading.output;
        }
    }

    TemporaryFolder install_;
    TestDesktop desktop_{{"livre Web", "Lancer le livre Web", "autorun book"}};
    // Declared after install_, so install_ is built first and File() has a folder to work with.
    // The target is never created.
    const std::string target_ = install_.File("index.html");
};

struct NamingCase {
    const char* label;
    std::vector<std::string> files;    // there before, as files
    std::vector<std::string> folders;  // there before, as folders
    std::string made;
};

std::ostream& operator<<(std::ostream& out, const NamingCase& row) { return out << row.label; }

class ShortcutNaming : public ShortcutMakerTest, public testing::WithParamInterface<NamingCase> {};

TEST_P(ShortcutNaming, TakesTheFirstNameNothingHasAndChangesNothingThere) {
    const NamingCase& row = GetParam();
    // The made name plus whatever WithLaunchers adds, together with every file and folder that was
    // there before. The list is sorted to match the listing from FileNames.
    std::vector<std::string> expected = WithLaunchers({row.made});
    for (const std::string& file : row.files) {
        WriteTextFile(InstallFile(file), kOldContent);
        expected.push_back(file);
    }
    for (const std::string& folder : row.folders) {
        std::filesystem::create_directory(install_.path() / folder);
        expected.push_back(folder);
    }
    std::sort(expected.begin(), expected.end());

    EXPECT_EQ(CreateOpenShortcut(target_.c_str(), "livre Web", ""), kMade);

    EXPECT_EQ(FileNames(install_.path()), expected);
    // Files already present keep kOldContent, so an existing name is passed over rather than
    // overwritten.
    for (const std::string& file : row.files)
        EXPECT_EQ(ReadTextFile(InstallFile(file)), kOldContent);
    ExpectLink(InstallFile(row.made), target_, "");
}

// Candidates are tried in the order plain, (0), (1), and so on, and the first free one is taken.
// This is why a gap at (0) is filled before (2), and a free plain name wins even when (0) is
// taken. A folder of that name counts as taken, and after (9) comes (10).
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortcutNaming,
    testing::Values(
        NamingCase{"none", {}, {}, "livre Web.lnk"},
        NamingCase{"plain name taken", {"livre Web.lnk"}, {}, "livre Web (0).lnk"},
        NamingCase{"plain and zero taken",
                   {"livre Web.lnk", "livre Web (0).lnk"},
                   {},
                   "livre Web (1).lnk"},
        NamingCase{"gap at zero", {"livre Web.lnk", "livre Web (1).lnk"}, {}, "livre Web (0).lnk"},
        NamingCase{"only zero taken", {"livre Web (0).lnk"}, {}, "livre Web.lnk"},
        NamingCase{"a folder takes a name", {}, {"livre Web.lnk"}, "livre Web (0).lnk"},
        NamingCase{
            "a number of two digits",
            {"livre Web.lnk", "livre Web (0).lnk", "livre Web (1).lnk", "livre Web (2).lnk",
             "livre Web (3).lnk", "livre Web (4).lnk", "livre Web (5).lnk", "livre Web (6).lnk",
             "livre Web (7).lnk", "livre Web (8).lnk", "livre Web (9).lnk"},
            {},
            "livre Web (10).lnk"}),
    [](const testing::TestParamInfo<NamingCase>& row) {
        // Gives gtest names made only of letters, digits and underscores, e.g. "plain name taken"
        // becomes plain_name_taken.
        std::string name = row.param.label;
        for (char& character : name) {
            if (!std::isalnum(static_cast<unsigned char>(character))) character = '_';
        }
        return name;
    });

struct DefaultNameCase {
    bool desktop;
    bool withResources;
    std::string made;  // the shortcut's name
};

class ShortcutDefaultName : public ShortcutMakerTest,
                            public testing::WithParamInterface<DefaultNameCase> {};

TEST_P(ShortcutDefaultName, AnEmptyNameTakesTheStringTableNameOrTheEnglishOne) {
    const DefaultNameCase& row = GetParam();
    // Without resources, the maker falls back to the English names: "autorun book" on the desktop
    // and "Open autorun book" in the install folder.
    if (!row.withResources) ResourceModule = ModuleWithoutResources();
    const std::string folder = row.desktop ? desktop_.folder() : install_.path().string();
    // The desktop may already hold files, so the expectation is what was there before plus the new
    // shortcut.
    const auto before = FileNames(folder);

    const HResult result = row.desktop ? CreateDesktopShortcut(target_.c_str(), "", "")
                                       : CreateOpenShortcut(target_.c_str(), "", "");

    EXPECT_EQ(result, kMade);
    const std::string file = row.desktop ? DesktopShortcutFile(row.made) : row.made + ".lnk";
    auto expected = before;
    if (row.desktop) {
        expected.push_back(file);
    } else {
        // WithLaunchers is applied only to names in the install folder.
        for (const std::string& made : WithLaunchers({file})) expected.push_back(made);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FileNames(folder), expected);
    ExpectLink((std::filesystem::path(folder) / file).string(), target_, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortcutDefaultName,
                         testing::Values(DefaultNameCase{true, true, "livre Web"},
                                         DefaultNameCase{false, true, "Lancer le livre Web"},
                                         DefaultNameCase{true, false, "autorun book"},
                                         DefaultNameCase{false, false, "Open autorun book"}));

// An empty target blocks both kinds of shortcut, and an empty InstallDirectory blocks the open
// shortcut. Every call returns kNothingToDo and leaves the desktop and install folder as they
// were.
TEST_F(ShortcutMakerTest, AnEmptyTargetOrInstallDirectoryMakesNothing) {
    const auto desktopBefore = desktop_.Shortcuts();
    EXPECT_EQ(CreateDesktopShortcut("", "livre Web", ""), kNothingToDo);
    EXPECT_EQ(CreateOpenShortcut("", "livre Web", ""), kNothingToDo);
    SetupSettings.InstallDirectory.Clear();
    EXPECT_EQ(CreateOpenShortcut(target_.c_str(), "livre Web", ""), kNothingToDo);

    EXPECT_EQ(desktop_.Shortcuts(), desktopBefore);
    EXPECT_TRUE(FileNames(install_.path()).empty());
}

TEST_F(ShortcutMakerTest, TheIconIsSetOnlyWhenGiven) {
    const std::string icon = InstallFile("livre.ico");
    EXPECT_EQ(CreateOpenShortcut(target_.c_str(), "avec", icon.c_str()), kMade);
    EXPECT_EQ(CreateOpenShortcut(target_.c_str(), "sans", ""), kMade);
    EXPECT_EQ(CreateDesktopShortcut(target_.c_str(), "livre Web", icon.c_str()), kMade);

    ExpectLink(InstallFile("avec.lnk"), target_, icon);
    ExpectLink(InstallFile("sans.lnk"), target_, "");
    ExpectLink(desktop_.Shortcut("livre Web"), target_, icon);
}

// A reader's folder names are not all ASCII: the link, its target and its icon keep them,
// in the link's UTF-16 fields where readers look first.
TEST_F(ShortcutMakerTest, NamesBeyondAsciiAreLinkedExactly) {
    std::string folderName;
    std::string shortcutName;
    // Skipped when the ANSI code page cannot hold é, because the program could not be given these
    // names at all.
    if (!TextInCodePage(u"Mon \u00E9t\u00E9", &folderName) ||
        !TextInCodePage(u"Ouvrir l'\u00E9t\u00E9", &shortcutName)) {
        GTEST_SKIP() << "not in this code page";
    }
    // The folder is created through its UTF-16 name, so it exists under the right name whatever
    // the code page. The program then gets the same folder as ANSI bytes.
    std::filesystem::create_directory(install_.path() / u"Mon \u00E9t\u00E9");
    const std::string kSeparator(1, static_cast<char>(std::filesystem::path::preferred_separator));
    const std::string folder = install_.path().string() + kSeparator + folderName;
    SetupSettings.InstallDirectory.Assign(folder.c_str());
    const std::string target = folder + kSeparator + "index.html";
    const std::string icon = folder + kSeparator + "livre.ico";

    EXPECT_EQ(CreateOpenShortcut(target.c_str(), shortcutName.c_str(), icon.c_str()), kMade);
    EXPECT_EQ(CreateDesktopShortcut(target.c_str(), "livre Web", icon.c_str()), kMade);

    ExpectLink(folder + kSeparator + shortcutName + ".lnk", target, icon);
    ExpectLink(desktop_.Shortcut("livre Web"), target, icon);
}

TEST_F(ShortcutMakerTest, AMissingTargetOrIconIsLinkedAllTheSame) {
    const std::string target = InstallFile("absent.html");
    const std::string icon = InstallFile("absent.ico");
    EXPECT_EQ(CreateOpenShortcut(target.c_str(), "livre Web", icon.c_str()), kMade);
    EXPECT_EQ(FileNames(install_.path()), WithLaunchers({"livre Web.lnk"}));
}

// A path of 259 characters is the longest there is; a longer one is never made in cut form.
TEST_F(ShortcutMakerTest, APathPastTheLimitIsNotMade) {
    const std::string folder = install_.path().string();
    // The name is sized so that folder, separator, name and ".lnk" total exactly 259. For example,
    // a 40-character folder gives 259 - 40 - 1 - 4 = 214 name characters, and tooLong has 215.
    const std::size_t longestName = 259 - folder.size() - 1 - 4;  // separator and ".lnk"
    const std::string longest(longestName, 'n');
    const std::string tooLong(longestName + 1, 'n');

    EXPECT_NE(CreateOpenShortcut(target_.c_str(), tooLong.c_str(), ""), kMade);
    EXPECT_TRUE(FileNames(install_.path()).empty());

    EXPECT_EQ(CreateOpenShortcut(target_.c_str(), longest.c_str(), ""), kMade);
    ExpectLink(InstallFile(longest + ".lnk"), target_, "");
    // Its first numbered name, "... (0).lnk", would pass the limit in turn.
    EXPECT_NE(CreateOpenShortcut(target_.c_str(), longest.c_str(), ""), kMade);
    // The failed second call added nothing, so only the first link is there.
    EXPECT_EQ(FileNames(install_.path()), WithLaunchers({longest + ".lnk"}));
}

// A target of 259 characters, the longest path there is, is linked; it is missing here,
// which a shortcut allows.
TEST_F(ShortcutMakerTest, ATargetOfTheLongestPathIsLinked) {
    // The name is sized so that folder plus it comes to 259 characters, and the ASSERT checks that
    // arithmetic before anything is made.
    const std::string target = InstallFile(std::string(259 - InstallFile("").size(), 't'));
    ASSERT_EQ(target.size(), 259u);
    EXPECT_EQ(CreateOpenShortcut(target.c_str(), "livre", ""), kMade);
    EXPECT_EQ(FileNames(install_.path()), WithLaunchers({"livre.lnk"}));
    ExpectLink(InstallFile("livre.lnk"), target, "");
}

// Windows reads "con.txt (0).lnk" as the console, so every numbered name of "con.txt" is a
// device: such a name makes no shortcut, at once; "con" still has "con (0).lnk".
TEST_F(ShortcutMakerTest, ADeviceNameIsNoFileName) {
    struct DeviceCase {
        const char* name;
        std::vector<std::string> made;
    };
    const DeviceCase cases[] = {
        {"con.txt", {}},       {"aux.livre", {}}, {"LPT1 .html", {}},
        {"conout$.livre", {}}, {"COM0.txt", {}},  {"con", {"con (0).lnk"}},
    };
    for (const DeviceCase& row : cases) {
        // Each name starts from an empty folder, so a link left by an earlier row cannot take a
        // candidate name.
        std::filesystem::remove_all(install_.path());
        std::filesystem::create_directory(install_.path());
        const auto start = std::chrono::steady_clock::now();
        const HResult result = CreateOpenShortcut(target_.c_str(), row.name, "");
        // The five-second bound shows that a device name is refused without trying candidate names
        // one by one.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << row.name;
        EXPECT_EQ(result, row.made.empty() ? kDeviceShortcutName : kMade) << row.name;
        EXPECT_EQ(FileNames(install_.path()), WithLaunchers(row.made)) << row.name;
    }
}

// A folder that holds the first kMostShortcutCandidates names gets no further shortcut;
// with the last of them free, that one is taken.
TEST_F(ShortcutMakerTest, TheSearchForAFreeNameStopsAtItsBound) {
    // Number -1 stands for the plain name and any other number for the numbered one.
    const auto name = [](int number) {
        return number < 0 ? std::string("livre Web.lnk")
                          : "livre Web (" + std::to_string(number) + ").lnk";
    };
    // Numbers -1 through kMostShortcutCandidates - 2 give exactly kMostShortcutCandidates files,
    // one for each candidate.
    const int last = kMostShortcutCandidates - 2;  // the plain name is the first candidate
    for (int number = -1; number <= last; ++number) {
        std::FILE* file = std::fopen(InstallFile(name(number)).c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    EXPECT_EQ(CreateOpenShortcut(target_.c_str(), "livre Web", ""), kNoFreeShortcutName);
    // The refusal adds no file, so the count is still exactly the files created above.
    EXPECT_EQ(FileNames(install_.path()).size(), static_cast<std::size_t>(kMostShortcutCandidates));

    // Freeing only the last candidate shows that the search still reaches it.
    std::filesystem::remove(InstallFile(name(last)));
    EXPECT_EQ(CreateOpenShortcut(target_.c_str(), "livre Web", ""), kMade);
    ExpectLink(InstallFile(name(last)), target_, "");
}

}  // namespace
