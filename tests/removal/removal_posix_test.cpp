// Removal runs of the built Linux program against files that are no longer as setup left
// them, killed at random moments, and two at once: what another book needs always stays,
// and every file left is said with its reason.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/registry/hive_model.h"
#include "platform/posix/registry/regedit_format.h"
#include "tests/support/posix/installation_folders.h"
#include "tests/support/posix/program_process.h"
#include "tests/support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
namespace hive = platform::hive;

constexpr char kAccept[] = "click 1001; click 1";

std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Books installed side by side for one reader: one registry, desktop and data folder.
class Shelf {
public:
    // Consent and setup of a book in a folder of its own, with a desktop shortcut named
    // after the book.
    void Install(const std::string& book) {
        const fs::path folder = Folder(book);
        fs::create_directories(folder);
        WriteTextFile((folder / "index.html").string(), "<html></html>\n");
        ASSERT_EQ(Run({"-mode", "1", "-autorunbookid", book}, kAccept), 1);
        std::vector<std::string> setup = SetupRunArguments(folder, book);
        ASSERT_EQ(Run(setup, "text 1005 \"" + book + "\"; click 1007; click 1"), 1);
    }

    std::vector<std::string> RemovalArguments(const std::string& book) const {
        std::vector<std::string> arguments = SetupRunArguments(Folder(book), book);
        arguments[1] = "4";
        return arguments;
    }

    int Run(const std::vector<std::string>& arguments, const std::string& script = "",
            std::string* said = nullptr) const {
        const std::string errors = folders.root.File("errors.txt");
        // The run's own log: what it removed and left, as a book maker reads it.
        const std::string log = folders.root.File("run.log");
        fs::remove(log);
        std::vector<std::string> logged = arguments;
        logged.insert(logged.end(), {"-logfilename", log});
        std::string ended;
        const int code = RunProgramProcess(logged, folders.Variables(script), errors, &ended);
        if (said != nullptr) *said = ReadTextFile(log) + ReadTextFile(errors) + ended;
        return code;
    }

    pid_t Start(const std::vector<std::string>& arguments, const std::string& script = "") const {
        return StartProgramProcess(arguments, folders.Variables(script), "/dev/null");
    }

    fs::path Folder(const std::string& book) const { return folders.root.path() / book; }
    fs::path DesktopShortcut(const std::string& book, const char* extension) const {
        return folders.desktop / (book + extension);
    }
    fs::path MimePackage() const {
        return folders.data / "mime" / "packages" / "webbook-autorun-x-7xefile.xml";
    }

    // Every file setup made for the book, in its folder and on the desktop.
    std::vector<fs::path> MadeFiles(const std::string& book) const {
        const fs::path folder = Folder(book);
        return {folder / "Lancer le livre Web.lnk", folder / "Lancer le livre Web.desktop",
                folder / "lecteur.js", folder / "import.7xe", DesktopShortcut(book, ".desktop")};
    }

    // Whether the reader's own classes name the book file type, read from the hive file as
    // it is.
    bool FileTypeRegistered() const {
        hive::Hive parsed("HKEY_CURRENT_USER");
        const hive::ParseResult result =
            hive::ParseHive(ReadBytes(folders.registry / "HKEY_CURRENT_USER.reg"), &parsed);
        EXPECT_TRUE(result.ok) << result.error;
        const hive::Key* key = parsed.Find("Software\\Classes\\.7xe");
        const hive::Value* value = key == nullptr ? nullptr : key->FindValue("");
        return value != nullptr && value->data == std::string("7xefile", 8);
    }

    InstallationFolders folders;
};

void ExpectAll(const std::vector<fs::path>& files, bool exist, const std::string& when) {
    for (const fs::path& file : files) EXPECT_EQ(fs::exists(file), exist) << when << ": " << file;
}

// What a reader may do to a file setup made before the book is removed: the file stays, the
// rest goes, and the run says why it left it.
struct TamperedCase {
    const char* name;
    std::function<fs::path(const Shelf&)> tamper;  // gives the file that must stay
    const char* line;                              // in the run's account
};

const std::vector<TamperedCase> kTamperedCases = {
    {"EditedReaderScript",
     [](const Shelf& shelf) {
         const fs::path script = shelf.Folder("livre") / "lecteur.js";
         std::ofstream(script, std::ios::app) << "var Mine = 1;\r\n";
         return script;
     },
     "lecteur.js left: it is not one setup wrote for this book"},
    {"RewrittenImportMarker",
     [](const Shelf& shelf) {
         const fs::path marker = shelf.Folder("livre") / "import.7xe";
         std::ofstream(marker, std::ios::trunc) << "mes notes";
         return marker;
     },
     "import.7xe left: it holds more than the blank setup wrote"},
    {"ShortcutReplacedByAFile",
     [](const Shelf& shelf) {
         const fs::path link = shelf.Folder("livre") / "Lancer le livre Web.lnk";
         std::ofstream(link, std::ios::trunc) << "not a link";
         return link;
     },
     "Lancer le livre Web.lnk left: it is no shortcut"},
    {"ShortcutReplacedByAFolder",
     [](const Shelf& shelf) {
         const fs::path link = shelf.Folder("livre") / "Lancer le livre Web.lnk";
         fs::remove(link);
         fs::create_directory(link);
         return link;
     },
     "Lancer le livre Web.lnk left: it is no shortcut"},
    {"LauncherRepointed",
     [](const Shelf& shelf) {
         const fs::path launcher = shelf.DesktopShortcut("livre", ".desktop");
         std::string text = ReadTextFile(launcher.string());
         const std::size_t exec = text.find("index.html");
         text.replace(exec, 10, "autre.html");
         WriteTextFile(launcher.string(), text);
         return launcher;
     },
     "livre.desktop left: it does not open the book's file"},
    {"EditedMimePackage",
     [](const Shelf& shelf) {
         std::ofstream(shelf.MimePackage(), std::ios::app) << "<!-- mine -->\n";
         return shelf.MimePackage();
     },
     "webbook-autorun-x-7xefile.xml left: it is not the one this program writes"},
};

class TamperedRemoval : public testing::TestWithParam<TamperedCase> {};

TEST_P(TamperedRemoval, LeavesTheFileWithALineAndTakesTheRest) {
    Shelf shelf;
    shelf.Install("livre");
    ASSERT_FALSE(HasFatalFailure());
    const fs::path kept = GetParam().tamper(shelf);

    std::string said;
    ASSERT_EQ(shelf.Run(shelf.RemovalArguments("livre"), "", &said), 1);
    EXPECT_NE(said.find(GetParam().line), std::string::npos) << said;
    EXPECT_TRUE(fs::exists(kept));
    for (const fs::path& file : shelf.MadeFiles("livre")) {
        if (file != kept) {
            EXPECT_FALSE(fs::exists(file)) << file << "\n" << said;
        }
    }
    EXPECT_FALSE(shelf.FileTypeRegistered());

    // Whatever was left, a second run has nothing more to take and says so.
    ASSERT_EQ(shelf.Run(shelf.RemovalArguments("livre"), "", &said), 1);
    EXPECT_NE(said.find("book livre: nothing to remove"), std::string::npos) << said;
    EXPECT_TRUE(fs::exists(kept));
}

INSTANTIATE_TEST_SUITE_P(Files, TamperedRemoval, testing::ValuesIn(kTamperedCases),
                         [](const testing::TestParamInfo<TamperedCase>& row) {
                             return row.param.name;
                         });

TEST(Removal, SaysEachFileItRemovesAndALaterSetupInstallsAgain) {
    Shelf shelf;
    shelf.Install("livre");
    ASSERT_FALSE(HasFatalFailure());
    std::string said;
    // As an uninstaller passes it, with its book's other options.
    std::vector<std::string> arguments = shelf.RemovalArguments("livre");
    arguments.insert(arguments.end(), {"-silent", "1"});
    ASSERT_EQ(shelf.Run(arguments, "", &said), 1);
    EXPECT_NE(said.find("option silent = \"1\" read"), std::string::npos) << said;
    for (const fs::path& file : shelf.MadeFiles("livre")) {
        EXPECT_FALSE(fs::exists(file)) << file;
        EXPECT_NE(said.find(file.filename().string() + " removed"), std::string::npos)
            << file << "\n"
            << said;
    }
    EXPECT_FALSE(fs::exists(shelf.MimePackage()));
    EXPECT_NE(said.find("book file type .7xe removed"), std::string::npos) << said;

    // Installed again: the next removal takes it all back again.
    shelf.Install("livre");
    ASSERT_FALSE(HasFatalFailure());
    ExpectAll(shelf.MadeFiles("livre"), true, "installed again");
    EXPECT_TRUE(shelf.FileTypeRegistered());
    ASSERT_EQ(shelf.Run(shelf.RemovalArguments("livre")), 1);
    ExpectAll(shelf.MadeFiles("livre"), false, "removed again");
    EXPECT_FALSE(shelf.FileTypeRegistered());
}

// The median time of a whole removal on this machine, start to end.
long long WholeRemovalMicroseconds() {
    std::vector<long long> times;
    for (int run = 0; run < 5; ++run) {
        Shelf shelf;
        shelf.Install("livre");
        const auto start = std::chrono::steady_clock::now();
        shelf.Run(shelf.RemovalArguments("livre"));
        times.push_back(std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

TEST(KilledRemoval, LosesNothingAnotherBookNeedsAndTheNextRunFinishes) {
    constexpr int kKills = 30;
    const unsigned seed = static_cast<unsigned>(std::random_device{}());
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Within the first half of a whole run, as the other kill tests: the measured runs also
    // write a run log, and a loaded machine stretches them.
    std::uniform_int_distribution<long long> delay(0, WholeRemovalMicroseconds() / 2);
    int killedAtWork = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const std::string when = "kill " + std::to_string(kill);
        Shelf shelf;
        shelf.Install("livre");
        shelf.Install("autre");
        ASSERT_FALSE(HasFatalFailure());
        const pid_t run = shelf.Start(shelf.RemovalArguments("livre"));
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(run, SIGKILL);
        std::string errors;
        if (WaitForProgramProcess(run, &errors) == -1) ++killedAtWork;

        ExpectAll(shelf.MadeFiles("autre"), true, when);
        EXPECT_TRUE(shelf.FileTypeRegistered()) << when;
        EXPECT_TRUE(fs::exists(shelf.MimePackage())) << when;
        ASSERT_EQ(shelf.Run(shelf.RemovalArguments("livre")), 1) << when;
        ExpectAll(shelf.MadeFiles("livre"), false, when + ", then a whole run");
        ExpectAll(shelf.MadeFiles("autre"), true, when + ", then a whole run");
        EXPECT_TRUE(shelf.FileTypeRegistered()) << when;
        if (HasFailure()) return;
    }
    EXPECT_GE(killedAtWork, kKills / 4);
}

// Runs started together: whatever their order, the files of each removed book go, those of
// a book still installed stay, and the type stays exactly while a book is installed.
struct RunsAtOnceCase {
    const char* name;
    std::vector<std::string> removed;
    std::vector<std::string> installedMeanwhile;  // set up while the removals run
    bool fileTypeStays;
};

class RunsAtOnce : public testing::TestWithParam<RunsAtOnceCase> {};

TEST_P(RunsAtOnce, LeaveTheRightFiles) {
    const RunsAtOnceCase& runs = GetParam();
    for (int round = 0; round < 8; ++round) {
        const std::string when = "round " + std::to_string(round);
        Shelf shelf;
        for (const std::string& book : runs.removed) shelf.Install(book);
        ASSERT_FALSE(HasFatalFailure());
        for (const std::string& book : runs.installedMeanwhile) {
            fs::create_directories(shelf.Folder(book));
            WriteTextFile((shelf.Folder(book) / "index.html").string(), "<html></html>\n");
            ASSERT_EQ(shelf.Run({"-mode", "1", "-autorunbookid", book}, kAccept), 1);
        }
        std::vector<pid_t> started;
        for (const std::string& book : runs.removed) {
            started.push_back(shelf.Start(shelf.RemovalArguments(book)));
        }
        for (const std::string& book : runs.installedMeanwhile) {
            started.push_back(shelf.Start(SetupRunArguments(shelf.Folder(book), book),
                                          "text 1005 \"" + book + "\"; click 1007; click 1"));
        }
        for (const pid_t run : started) {
            std::string errors;
            EXPECT_EQ(WaitForProgramProcess(run, &errors), 1) << when << errors;
        }
        for (const std::string& book : runs.removed) {
            ExpectAll(shelf.MadeFiles(book), false, when);
        }
        for (const std::string& book : runs.installedMeanwhile) {
            ExpectAll(shelf.MadeFiles(book), true, when);
        }
        EXPECT_EQ(shelf.FileTypeRegistered(), runs.fileTypeStays) << when;
        EXPECT_EQ(fs::exists(shelf.MimePackage()), runs.fileTypeStays) << when;
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Books, RunsAtOnce,
    testing::Values(RunsAtOnceCase{"TwoLastBooks", {"livre", "autre"}, {}, false},
                    // The setup finds the type registered, or registers it after the removal
                    // took it back: it is there at the end either way.
                    RunsAtOnceCase{"RemovalBesideASetup", {"livre"}, {"nouveau"}, true}),
    [](const testing::TestParamInfo<RunsAtOnceCase>& row) { return row.param.name; });

}  // namespace
