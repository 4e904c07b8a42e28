// Setup runs as a reader lives them: the built program started with a real command line
// after a book's extraction, its end-of-extraction dialog answered through its controls,
// then the registry, the install folder, the desktop and the opening of the book read
// back. The same scenarios run natively and against the Windows program under Wine.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "registry/registry_layout.h"
#include "tests/support/code_page_text.h"
#include "tests/support/dialog_run.h"
#include "tests/support/link_reader.h"
#include "tests/support/program_registry.h"
#include "tests/support/program_without_dialog.h"
#include "tests/support/recording_opener.h"
#include "tests/support/script_variables.h"
#include "tests/support/stored_values.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_desktop.h"
#include "ui/resource_ids.h"

namespace {

namespace layout = registry_layout;

constexpr char kBookId[] = "LIVRE42";
const std::string kTargetName = std::string("livre") + RecordingOpener::kRecordedExtension;
constexpr char kOpenShortcutName[] = "Ouvrir le livre";
// Finish with neither option: nothing made on the desktop, nothing opened.
constexpr char kFinishWithNothing[] = "click 1004; click 1007; click 1";

std::string BookPath() { return std::string(layout::kReferralsKeyPath) + "\\" + kBookId; }

// The dialog as it first shows for a book that proposes the name "Mon livre".
const std::vector<std::string> kFirstView = {
    "dialog \"Fin de l'extraction\"",
    "1003 BUTTON enabled - \"Raccourci\"",
    "1004 BUTTON enabled checked \"&Créer un raccourci sur mon bureau.\"",
    "1006 STATIC enabled - \"&Nom du raccourci : \"",
    "1005 EDIT enabled - \"Mon livre\"",
    "1008 BUTTON enabled - \"Navigateur\"",
    "1007 BUTTON enabled checked \"&Ouvrir le livre maintenant.\"",
    "1 BUTTON enabled - \"&Terminer\"",
};

// The snapshot with the line of control id replaced.
std::vector<std::string> WithLine(std::vector<std::string> snapshot, int id,
                                  const std::string& line) {
    const std::string prefix = std::to_string(id) + " ";
    for (std::string& shown : snapshot) {
        if (shown.compare(0, prefix.size(), prefix) == 0) shown = line;
    }
    return snapshot;
}

// The text control id showed in a snapshot, unquoted; "(no control)" when it is missing.
std::string ShownText(const std::vector<std::string>& snapshot, int id) {
    const std::string prefix = std::to_string(id) + " ";
    for (const std::string& line : snapshot) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        const std::size_t open = line.find('"');
        return line.substr(open + 1, line.size() - open - 2);
    }
    return "(no control)";
}

class SetupRun : public testing::Test {
protected:
    SetupRun()
        : desktop_({"livre Web", "autorun book", "Mon livre", "Autre nom", "Mon livre  tome 1",
                    "Tome 2"}) {}

    void SetUp() override { WriteTextFile(TargetPath(), "<html></html>\n"); }

    // What a consent run for the book leaves: its key below the referrals key.
    void MakeBookKey() { WriteValue(BookPath(), layout::kAuthorUserIdValue, TextValue("auteur")); }

    std::vector<std::string> BookArguments(const std::vector<std::string>& more = {}) const {
        std::vector<std::string> arguments = {"-mode",
                                              "2",
                                              "-autorunbookid",
                                              kBookId,
                                              "-installdirectory",
                                              InstallDirectory(),
                                              "-targetfilepath",
                                              kTargetName,
                                              "-readerJSpath",
                                              "lecteur.js",
                                              "-importtoliradofilename",
                                              "import.txt",
                                              "-openshortcutname",
                                              kOpenShortcutName};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }

    std::string InstallDirectory() const { return install_.path().string(); }
    std::string TargetPath() const { return install_.File(kTargetName); }

    bool InstalledFileExists(const std::string& name) const {
        return std::filesystem::exists(install_.File(name));
    }

    void ExpectOpened(const std::optional<RecordingOpener::Record>& record) const {
        ASSERT_TRUE(record.has_value()) << "the book was not opened";
        EXPECT_EQ(record->argumentCount, 1);
        EXPECT_EQ(record->argument, TargetPath());
    }

    ProgramRegistry registry_;
    TemporaryFolder install_;
    TestDesktop desktop_;
    RecordingOpener opener_;
};

TEST_F(SetupRun, TheDialogStartsWithBothOptionsAndGreysTheNameWithItsOption) {
    opener_.WatchShortcut(desktop_.Shortcut("Mon livre"));
    const DialogRun run = RunProgramWithDialog(BookArguments({"-desktopshortcutname", "Mon livre"}),
                                               "text 1005 \"Autre nom\"; click 1004; click 1004; "
                                               "click 1");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "");
    ASSERT_EQ(run.snapshots.size(), 4u);
    EXPECT_EQ(run.snapshots[0], kFirstView);
    EXPECT_EQ(run.snapshots[1], WithLine(kFirstView, 1005, "1005 EDIT enabled - \"Autre nom\""));
    // Unchecked: the field and its label greyed, the typed name given up for the book's.
    EXPECT_EQ(run.snapshots[2],
              WithLine(WithLine(WithLine(kFirstView, 1004,
                                         "1004 BUTTON enabled unchecked \"&Créer un raccourci sur "
                                         "mon bureau.\""),
                                1005, "1005 EDIT disabled - \"Mon livre\""),
                       1006, "1006 STATIC disabled - \"&Nom du raccourci : \""));
    // Checked again: as at first, so the typed name is lost.
    EXPECT_EQ(run.snapshots[3], kFirstView);

    ExpectOpened(opener_.WaitForRecord());
    EXPECT_EQ(desktop_.Shortcuts(), std::vector<std::string>{DesktopShortcutFile("Mon livre")});
}

struct FinishCase {
    const char* name;
    std::vector<std::string> arguments;  // after the book's own
    const char* script;
    const char* initialName;      // what the name field shows at first
    const char* desktopShortcut;  // the name it is made under; nullptr: none is made
    bool opened;
};

void PrintTo(const FinishCase& finish, std::ostream* output) { *output << finish.name; }

class SetupRunFinish : public SetupRun, public testing::WithParamInterface<FinishCase> {};

// Finish makes the desktop shortcut, then opens the book, each as its option says: so when
// both happen the opening application already finds the shortcut.
TEST_P(SetupRunFinish, MakesTheShortcutThenOpensTheBookAsChosen) {
    const FinishCase& finish = GetParam();
    const std::string watched = finish.desktopShortcut ? finish.desktopShortcut : "Mon livre";
    opener_.WatchShortcut(desktop_.Shortcut(watched));

    const DialogRun run = RunProgramWithDialog(BookArguments(finish.arguments), finish.script);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "");
    ASSERT_FALSE(run.snapshots.empty());
    EXPECT_EQ(ShownText(run.snapshots[0], SHORTCUT_NAME_EDIT), finish.initialName);

    const std::optional<RecordingOpener::Record> record = opener_.WaitForRecord();
    if (finish.opened) {
        ExpectOpened(record);
    } else {
        EXPECT_FALSE(record.has_value()) << "opened: " << record->argument;
    }
    if (finish.desktopShortcut == nullptr) {
        EXPECT_EQ(desktop_.Shortcuts(), std::vector<std::string>{});
        if (record) {
            EXPECT_EQ(record->shortcut, "absent");
        }
        return;
    }
    EXPECT_EQ(desktop_.Shortcuts(),
              std::vector<std::string>{DesktopShortcutFile(finish.desktopShortcut)});
    const LinkReading link = ReadDesktopShortcut(desktop_.Shortcut(finish.desktopShortcut));
    EXPECT_EQ(link.localPath, TargetPath()) << link.output;
    if (record) {
        EXPECT_EQ(record->shortcut, "present");
    }
}

const std::vector<std::string> kNamed = {"-desktopshortcutname", "Mon livre"};

INSTANTIATE_TEST_SUITE_P(
    Options, SetupRunFinish,
    testing::Values(
        FinishCase{"BothOptions", kNamed, "click 1", "Mon livre", "Mon livre", true},
        FinishCase{"DesktopOptionOff", kNamed, "click 1004; click 1", "Mon livre", nullptr, true},
        FinishCase{"OpenNowOff", kNamed, "click 1007; click 1", "Mon livre", "Mon livre", false},
        FinishCase{"TypedName", kNamed, "text 1005 \"Autre nom\"; click 1", "Mon livre",
                   "Autre nom", true},
        FinishCase{"ClearedName", kNamed, "text 1005 \"\"; click 1", "Mon livre", "livre Web",
                   true},
        FinishCase{"NoNameGiven", {}, "click 1", "", "livre Web", true},
        // What no file name may hold is refused as it comes into the field, and what
        // Windows would drop from the end of a name is dropped: the shortcut gets the
        // name the reader sees.
        FinishCase{"ForbiddenCharactersRefused", kNamed,
                   "text 1005 \"Mon livre : tome 1?\"; click 1", "Mon livre", "Mon livre  tome 1",
                   true},
        FinishCase{"TrailingDotsAndBlanksDropped", kNamed, "text 1005 \"Autre nom. . \"; click 1",
                   "Mon livre", "Autre nom", true},
        FinishCase{"ProposedNameShownWithoutForbiddenCharacters",
                   {"-desktopshortcutname", "Tome <2>"},
                   "click 1",
                   "Tome 2",
                   "Tome 2",
                   true}),
    [](const testing::TestParamInfo<FinishCase>& finish) { return finish.param.name; });

// A silent install has nobody at the screen: every step is done as Finish does it with
// the dialog as it opens (the desktop shortcut under the book's proposed name), except
// opening the book, which nobody is there to read. "silent" is read from the command
// line and the parameters file.
struct SilentSetupCase {
    const char* name;
    std::vector<std::string> options;  // on the command line, after the book's own
    const char* fileLines;             // in [parameters]; none when null
    const char* desktopShortcut;       // the name it is made under
};

void PrintTo(const SilentSetupCase& silent, std::ostream* output) { *output << silent.name; }

class SilentSetupRun : public SetupRun, public testing::WithParamInterface<SilentSetupCase> {};

TEST_P(SilentSetupRun, DoesEveryStepWithTheDialogsDefaultsButOpensNothing) {
    const SilentSetupCase& silent = GetParam();
    MakeBookKey();
    std::vector<std::string> arguments = silent.options;
    TemporaryFolder folder;
    if (silent.fileLines != nullptr) {
        const std::string parameters = folder.File("installation.ini");
        WriteTextFile(parameters, std::string("[parameters]\r\n") + silent.fileLines);
        arguments.insert(arguments.end(), {"-parametersfilepath", parameters});
    }

    const DialogRun run = RunProgramWithDialog(BookArguments(arguments), "click 1");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.snapshots.size(), 0u) << "a dialog showed";

    EXPECT_EQ(ReadValue(BookPath(), layout::kInstallDirectoryValue), TextValue(InstallDirectory()));
    EXPECT_NE(ReadTextFile(install_.File("lecteur.js")).find("var WebBookID = \"LIVRE42\";"),
              std::string::npos);
    EXPECT_EQ(ReadTextFile(install_.File("import.txt")), " ");
    EXPECT_EQ(ReadValue(layout::kUserBookFileExtensionKeyPath, nullptr), TextValue("7xefile"));
    const std::string openShortcut = install_.File(std::string(kOpenShortcutName) + ".lnk");
    const LinkReading openLink = ReadLinkWithLnkinfo(openShortcut);
    EXPECT_EQ(openLink.localPath, TargetPath()) << openShortcut << ": " << openLink.output;
    const std::string desktopShortcut = desktop_.Shortcut(silent.desktopShortcut);
    const LinkReading desktopLink = ReadDesktopShortcut(desktopShortcut);
    EXPECT_EQ(desktopLink.localPath, TargetPath()) << desktopShortcut << ": " << desktopLink.output;
    EXPECT_EQ(desktop_.Shortcuts(),
              std::vector<std::string>{DesktopShortcutFile(silent.desktopShortcut)});
    EXPECT_FALSE(opener_.WaitForRecord().has_value()) << "the book was opened";
}

INSTANTIATE_TEST_SUITE_P(
    Options, SilentSetupRun,
    testing::Values(
        SilentSetupCase{"OnTheCommandLine",
                        {"-silent", "1", "-desktopshortcutname", "Mon livre"},
                        nullptr,
                        "Mon livre"},
        SilentSetupCase{
            "InTheFile", {}, "silent=1\r\ndesktopshortcutname=Autre nom\r\n", "Autre nom"},
        SilentSetupCase{"WithoutAProposedName", {"-silent", "1"}, nullptr, "livre Web"}),
    [](const testing::TestParamInfo<SilentSetupCase>& silent) { return silent.param.name; });

// "silent" other than 1 is a run with a person: the dialog shows.
TEST_F(SetupRun, SilentZeroShowsTheDialog) {
    const DialogRun run = RunProgramWithDialog(
        BookArguments({"-silent", "1", "-silent", "0", "-desktopshortcutname", "Mon livre"}),
        kFinishWithNothing);
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.snapshots.size(), 3u) << run.errors;
    EXPECT_EQ(run.snapshots[0], kFirstView);
    EXPECT_EQ(desktop_.Shortcuts(), std::vector<std::string>{});
}

// The cancel command of Escape (and, on posix, of Alt+F4 and the close box) changes nothing
// and leaves the dialog open: Finish is the only way out.
TEST_F(SetupRun, TheCancelCommandLeavesTheDialogOpen) {
    const DialogRun run = RunProgramWithDialog(BookArguments({"-desktopshortcutname", "Mon livre"}),
                                               "cancel; click 1004; cancel; click 1007; click 1");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "");
    ASSERT_EQ(run.snapshots.size(), 5u);
    EXPECT_EQ(run.snapshots[0], kFirstView);
    EXPECT_EQ(run.snapshots[1], kFirstView);
    EXPECT_NE(run.snapshots[2], kFirstView);
    EXPECT_EQ(run.snapshots[3], run.snapshots[2]);
}

struct InstallDirectoryCase {
    const char* name;
    bool bookKeyExists;  // a consent run for the book came first
    bool installDirectoryGiven;
    bool recorded;  // "Install Directory" holds the directory given, or the empty text
    bool bookIdGiven = true;
};

void PrintTo(const InstallDirectoryCase& record, std::ostream* output) { *output << record.name; }

class SetupRunInstallDirectory : public SetupRun,
                                 public testing::WithParamInterface<InstallDirectoryCase> {};

TEST_P(SetupRunInstallDirectory, IsRecordedInTheBookKeyOnly) {
    const InstallDirectoryCase& record = GetParam();
    if (record.bookKeyExists) MakeBookKey();
    std::vector<std::string> arguments = {"-mode", "2"};
    if (record.bookIdGiven) arguments.insert(arguments.end(), {"-autorunbookid", kBookId});
    if (record.installDirectoryGiven) {
        arguments.insert(arguments.end(), {"-installdirectory", InstallDirectory()});
    }

    const DialogRun run = RunProgramWithDialog(arguments, kFinishWithNothing);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "");

    const std::optional<StoredValue> stored = ReadValue(BookPath(), layout::kInstallDirectoryValue);
    // Without a book id the referrals key itself is no book's key.
    const std::optional<StoredValue> onReferrals =
        ReadValue(layout::kReferralsKeyPath, layout::kInstallDirectoryValue);
    EXPECT_FALSE(onReferrals.has_value()) << *onReferrals;
    if (!record.recorded) {
        EXPECT_FALSE(stored.has_value()) << *stored;
        // Setup mode never makes the book's key, nor the keys above it.
        EXPECT_EQ(KeyExists(layout::kReferralsKeyPath), record.bookKeyExists);
        return;
    }
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, TextValue(record.installDirectoryGiven ? InstallDirectory() : ""));
    EXPECT_EQ(ReadValue(BookPath(), layout::kAuthorUserIdValue), TextValue("auteur"));
}

INSTANTIATE_TEST_SUITE_P(
    Books, SetupRunInstallDirectory,
    testing::Values(InstallDirectoryCase{"IntoTheBookKey", true, true, true},
                    InstallDirectoryCase{"EmptyDirectoryAsTheEmptyText", true, false, true},
                    InstallDirectoryCase{"NoBookKeyNoValueAndNoKey", false, true, false},
                    InstallDirectoryCase{"NoBookIdBesideAnotherBook", true, true, false, false}),
    [](const testing::TestParamInfo<InstallDirectoryCase>& record) { return record.param.name; });

// A value that reads as the parameters-file reader's sentinel stops the reading: nothing
// of setup mode happens, not even its dialog.
TEST_F(SetupRun, LoadingStoppedByTheParametersFileDoesNothing) {
    MakeBookKey();
    TemporaryFolder folder;
    const std::string parameters = folder.File("p.ini");
    WriteTextFile(parameters, "[parameters]\r\nopenshortcutname=not_found_error\r\n");

    const DialogRun run = RunProgramWithDialog(BookArguments({"-parametersfilepath", parameters}),
                                               kFinishWithNothing);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.snapshots.size(), 0u) << "a dialog showed";
    EXPECT_FALSE(ReadValue(BookPath(), layout::kInstallDirectoryValue).has_value());
    EXPECT_FALSE(InstalledFileExists("lecteur.js"));
    EXPECT_FALSE(InstalledFileExists("import.txt"));
    EXPECT_FALSE(InstalledFileExists(std::string(kOpenShortcutName) + ".lnk"));
    EXPECT_FALSE(KeyExists(layout::kUserBookFileExtensionKeyPath));
    EXPECT_FALSE(opener_.WaitForRecord().has_value());
}

// Every step before the dialog is done; nothing the dialog would have done is.
TEST_F(SetupRun, WithoutItsDialogTheStepsBeforeItAreDoneAndNothingAfter) {
    MakeBookKey();
    opener_.WatchShortcut(desktop_.Shortcut("Mon livre"));

    EXPECT_EQ(RunProgramWithoutDialog(END_OF_EXTRACTION_DIALOG,
                                      BookArguments({"-desktopshortcutname", "Mon livre"})),
              1);

    EXPECT_EQ(ReadValue(BookPath(), layout::kInstallDirectoryValue), TextValue(InstallDirectory()));
    EXPECT_NE(ReadTextFile(install_.File("lecteur.js")).find("var WebBookID = \"LIVRE42\";"),
              std::string::npos);
    EXPECT_EQ(ReadTextFile(install_.File("import.txt")), " ");
    EXPECT_EQ(ReadValue(layout::kUserBookFileExtensionKeyPath, nullptr), TextValue("7xefile"));
    EXPECT_EQ(desktop_.Shortcuts(), std::vector<std::string>{});
    EXPECT_FALSE(opener_.WaitForRecord().has_value());

    const LinkReading link =
        ReadLinkWithLnkinfo(install_.File(std::string(kOpenShortcutName) + ".lnk"));
    EXPECT_EQ(link.localPath, TargetPath()) << link.output;
}

// The book id reaches the reader script as the program was given it, escaped in pure
// ASCII. In a double-byte code page its first character ends with a backslash byte.
TEST_F(SetupRun, TheReaderScriptHoldsTheBookIdInAsciiWhateverTheCodePage) {
    std::string bookId;
    std::string escaped = "\\u8868\\\";alert(5);//";
    if (!TextInCodePage(u"\u8868\";alert(5);//", &bookId)) {
        ASSERT_TRUE(TextInCodePage(u"\u00E9t\u00E9\";alert(5);//", &bookId));
        escaped = "\\u00E9t\\u00E9\\\";alert(5);//";
    }
    EXPECT_EQ(RunProgramWithoutDialog(END_OF_EXTRACTION_DIALOG,
                                      {"-mode", "2", "-autorunbookid", bookId, "-installdirectory",
                                       InstallDirectory(), "-readerJSpath", "lecteur.js"}),
              1);
    const std::string script = ReadTextFile(install_.File("lecteur.js"));
    EXPECT_NE(script.find("var WebBookID = \"" + escaped + "\";\r\n"), std::string::npos) << script;
    if (const auto variables = ReadScriptVariablesWithNode(install_.File("lecteur.js"))) {
        ASSERT_FALSE(variables->empty());
        EXPECT_EQ(variables->back(), "WebBookID=string:" + bookId);
    }
}

}  // namespace
