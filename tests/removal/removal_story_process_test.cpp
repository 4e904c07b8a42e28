// A book's uninstaller at work, as a reader lives it: the built program installs two books
// and a second copy of the first, with the reader naming the desktop shortcuts alike (so
// they are numbered), the reader puts a shortcut of their own under a recorded name, then
// removal runs take the books away one after the other. Natively (with the Linux launchers)
// and against the Windows program under Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "registry/registry_layout.h"
#include "tests/support/dialog_run.h"
#include "tests/support/program_registry.h"
#include "tests/support/program_runner.h"
#include "tests/support/stored_values.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_desktop.h"

namespace {

namespace layout = registry_layout;

constexpr char kDesktopName[] = "Mon livre";
constexpr char kTargetName[] = "index.html";
constexpr char kNameTheShortcut[] = "text 1005 \"Mon livre\"; click 1007; click 1";

// The books' copies, in the order they are installed.
enum Copy { kFirstCopyOfA, kBookB, kSecondCopyOfA, kCopyCount };
constexpr const char* kBookIds[kCopyCount] = {"LIVRE-A", "LIVRE-B", "LIVRE-A"};

std::string BookPath(const char* bookId) {
    return std::string(layout::kReferralsKeyPath) + "\\" + bookId;
}

// The files a setup run leaves in an install folder, beside the book's own.
std::vector<std::string> InstalledNames() {
    std::vector<std::string> names = WithLaunchers({"Lancer le livre Web.lnk"});
    names.insert(names.end(), {"import.7xe", kTargetName, "lecteur.js"});
    std::sort(names.begin(), names.end());
    return names;
}

// The desktop's shortcuts of the test: on Linux, their launchers alone.
std::vector<std::string> DesktopNames(const TestDesktop& desktop) {
    std::vector<std::string> names;
    for (const std::string& name : FileNames(desktop.folder())) {
        if (name.compare(0, std::strlen(kDesktopName), kDesktopName) == 0) names.push_back(name);
    }
    return names;
}

// The desktop's files for these shortcut names, in order.
std::vector<std::string> DesktopFiles(const std::vector<std::string>& shortcutNames) {
    std::vector<std::string> files;
    for (const std::string& name : shortcutNames) files.push_back(DesktopShortcutFile(name));
    std::sort(files.begin(), files.end());
    return files;
}

struct RemovalStep {
    const char* name;
    Copy removed;
    std::vector<std::string> desktopShortcuts;  // left after the step, as shortcut names
    bool fileTypeStays;
    bool bookARemoved;
    bool bookBRemoved;
};

class RemovalStory : public testing::Test {
protected:
    RemovalStory() : desktop_({kDesktopName}) {}

    void SetUp() override {
        for (int copy = 0; copy < kCopyCount; ++copy) {
            WriteTextFile(folders_[copy].File(kTargetName), "<html></html>\n");
            // What a consent run of the book leaves: its referral entry.
            WriteValue(BookPath(kBookIds[copy]), layout::kAuthorUserIdValue, TextValue("auteur"));
            const DialogRun run = RunProgramWithDialog(
                {"-mode", "2", "-autorunbookid", kBookIds[copy], "-installdirectory", Folder(copy),
                 "-targetfilepath", kTargetName, "-readerJSpath", "lecteur.js",
                 "-importtoliradofilename", "import.7xe"},
                kNameTheShortcut);
            ASSERT_EQ(run.exitCode, 1) << run.errors;
            ASSERT_EQ(FileNames(folders_[copy].path()), InstalledNames()) << "copy " << copy;
        }
        ASSERT_EQ(DesktopNames(desktop_),
                  DesktopFiles({"Mon livre (0)", "Mon livre (1)", "Mon livre"}));
        // The reader puts B's shortcut (and launcher) in the place of A's first one.
        for (const std::string& extension : {std::string(".lnk"), std::string(".desktop")}) {
            const std::filesystem::path from =
                std::filesystem::path(desktop_.folder()) / ("Mon livre (0)" + extension);
            if (!std::filesystem::exists(from)) continue;
            const std::filesystem::path to =
                std::filesystem::path(desktop_.folder()) / ("Mon livre" + extension);
            std::filesystem::remove(to);
            std::filesystem::copy_file(from, to);
        }
    }

    std::string Folder(int copy) const { return folders_[copy].path().string(); }

    int Remove(Copy copy) const {
        return RunProgram({"-mode", "4", "-autorunbookid", kBookIds[copy], "-installdirectory",
                           Folder(copy), "-targetfilepath", kTargetName, "-readerJSpath",
                           "lecteur.js", "-importtoliradofilename", "import.7xe"});
    }

    static bool MarkedRemoved(const char* bookId) {
        return ReadValue(BookPath(bookId), layout::kRemovedValue) == DwordValue(1);
    }

    ProgramRegistry registry_;
    TestDesktop desktop_;
    TemporaryFolder folders_[kCopyCount];
};

TEST_F(RemovalStory, EachRemovalTakesExactlyItsCopysFilesAndTheLastTheFileType) {
    const std::vector<RemovalStep> steps = {
        // A is still installed in its first folder: its entry is not marked.
        {"second copy of A", kSecondCopyOfA, {"Mon livre (0)", "Mon livre"}, true, false, false},
        // The shortcut under A's recorded name is B's now: B's removal does not hunt for it.
        {"B", kBookB, {"Mon livre"}, true, false, true},
        // It leads to B's file, not to A's: it stays. No book is left: the type goes.
        {"first copy of A", kFirstCopyOfA, {"Mon livre"}, false, true, true},
        {"first copy of A again", kFirstCopyOfA, {"Mon livre"}, false, true, true},
    };
    std::vector<bool> removed(kCopyCount, false);
    for (const RemovalStep& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_EQ(Remove(step.removed), 1);
        removed[step.removed] = true;
        EXPECT_EQ(DesktopNames(desktop_), DesktopFiles(step.desktopShortcuts));
        for (int copy = 0; copy < kCopyCount; ++copy) {
            EXPECT_EQ(FileNames(folders_[copy].path()),
                      removed[copy] ? std::vector<std::string>{kTargetName} : InstalledNames())
                << "copy " << copy;
        }
        // Where setup made it: the reader's own classes.
        const std::optional<StoredValue> type =
            ReadValue(layout::kUserBookFileExtensionKeyPath, "");
        if (step.fileTypeStays) {
            EXPECT_EQ(type, TextValue(layout::kBookFileTypeKeyPath));
        } else {
            EXPECT_EQ(type, std::nullopt);
        }
        EXPECT_EQ(MarkedRemoved("LIVRE-A"), step.bookARemoved);
        EXPECT_EQ(MarkedRemoved("LIVRE-B"), step.bookBRemoved);
    }
}

}  // namespace
