// The run log, as a book maker uses it: each mistake book makers make shows as a line
// naming it; several runs append to one log, in UTF-8, each line after the time and the
// mode; and a log that cannot be written changes nothing else the run does. The same
// scenarios run natively and against the Windows program under Wine, where the same
// lines also reach the debug output.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/dialog_run.h"
#include "tests/support/host_command.h"
#include "tests/support/program_registry.h"
#include "tests/support/program_runner.h"
#include "tests/support/recording_opener.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_desktop.h"
#include "tests/support/under_wine.h"

namespace {

const std::string kTargetName = std::string("livre") + RecordingOpener::kRecordedExtension;
// Finish with neither option, so no run leaves anything on the shared desktop.
constexpr char kFinishWithNothing[] = "click 1004; click 1007; click 1";

std::string Separator() {
    return std::string(1, static_cast<char>(std::filesystem::path::preferred_separator));
}

struct MistakeCase {
    const char* label;
    std::vector<std::string> arguments;  // after the mode, the install folder and the log
    const char* parametersFile;          // its text; none: no parameters file named
    const char* script;
    const char* installFolder;  // the install folder's name, made unless it ends in "absent"
    const char* said;           // what a line of the log must hold
};

// "2026-12-13T19:41:38.575Z mode 2 done: ...": the time in UTC to the millisecond, the mode,
// the kind of line, and what it says.
bool HasRunLogLineShape(const std::string& line) {
    constexpr char kTimeShape[] = "####-##-##T##:##:##.###Z mode ";  // # a digit
    constexpr std::size_t kTimeLength = sizeof kTimeShape - 1;
    if (line.size() <= kTimeLength + 1) return false;
    for (std::size_t at = 0; at < kTimeLength; ++at) {
        const bool digit = line[at] >= '0' && line[at] <= '9';
        if (kTimeShape[at] == '#' ? !digit : line[at] != kTimeShape[at]) return false;
    }
    if (line[kTimeLength] != '1' && line[kTimeLength] != '2') return false;
    const std::string rest = line.substr(kTimeLength + 1);
    for (const char* kind : {" done: ", " skipped: ", " refused: "}) {
        const std::size_t length = std::strlen(kind);
        if (rest.compare(0, length, kind) == 0 && rest.size() > length) return true;
    }
    return false;
}

TEST(RunLog, NamesEachMistakeOfABookMaker) {
    const MistakeCase cases[] = {
        // An unquoted path holding "-": its end becomes an option of its own.
        {"unquoted install path",
         {"-web"},
         nullptr,
         kFinishWithNothing,
         "livre",
         "option web = \"\": no part of the program reads it"},
        {"misspelt parameters file",
         {"-parametersfilepath", "manquant.ini"},
         nullptr,
         kFinishWithNothing,
         "livre",
         "manquant.ini not read: "},
        {"misspelt key",
         {},
         "[parameters]\nreaderJSpth=lecteur.js\n",
         kFinishWithNothing,
         "livre",
         "parameters file key readerJSpth = \"lecteur.js\": no part of the program "
         "reads it"},
        {"install folder missing",
         {"-readerJSpath", "lecteur.js"},
         nullptr,
         kFinishWithNothing,
         "livre-absent",
         "livre-absent not found: "},
        {"open shortcut name with <>?",
         {"-openshortcutname", "Mon <livre>?"},
         nullptr,
         kFinishWithNothing,
         "livre",
         "Mon <livre>? not made: Windows gives no file a name holding"},
        // The dialog's field takes no ':', so the name comes to the maker unseen: silently.
        {"desktop shortcut name with :, silent",
         {"-desktopshortcutname", "Mon:livre", "-silent", "1"},
         nullptr,
         kFinishWithNothing,
         "livre",
         "Mon:livre not made: Windows gives no file a name holding"},
        {"reader script with :",
         {"-readerJSpath", "lecteur:js"},
         nullptr,
         kFinishWithNothing,
         "livre",
         "lecteur:js left: Windows gives no file a name holding"},
        {"reader script named con.js",
         {"-readerJSpath", "con.js"},
         nullptr,
         kFinishWithNothing,
         "livre",
         "con.js left: its name is a device's"},
        // A folder where the script goes: no file can be written there, as in a read-only
        // folder, whoever runs the test.
        {"reader script in the way",
         {"-readerJSpath", "bloque"},
         nullptr,
         kFinishWithNothing,
         "livre",
         "bloque not written: "},
    };
    for (const MistakeCase& row : cases) {
        SCOPED_TRACE(row.label);
        ProgramRegistry registry;
        TestDesktop desktop({"Mon livre", "Mon:livre"});
        TemporaryFolder work;
        const std::filesystem::path install = work.path() / row.installFolder;
        if (std::string(row.installFolder).find("absent") == std::string::npos) {
            std::filesystem::create_directories(install / "bloque");
        }
        const std::string log = work.File("journal.log");
        std::vector<std::string> arguments = {
            "-mode",        "2", "-installdirectory", install.string(),
            "-logfilename", log, "-targetfilepath",   kTargetName};
        for (const std::string& argument : row.arguments) {
            arguments.push_back(argument == "manquant.ini" ? work.File(argument) : argument);
        }
        if (row.parametersFile != nullptr) {
            WriteTextFile(work.File("installation.ini"), row.parametersFile);
            arguments.insert(arguments.end(),
                             {"-parametersfilepath", work.File("installation.ini")});
        }

        const DialogRun run = RunProgramWithDialog(arguments, row.script);
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        const std::string written = ReadTextFile(log);
        EXPECT_NE(written.find(row.said), std::string::npos) << written;
    }
}

// Consent then setup, as a book runs them: one log, each line stamped with the time and
// the mode, in UTF-8 whatever the code page.
TEST(RunLog, HoldsEveryRunOfABookInTurnInUtf8) {
    ProgramRegistry registry;
    TemporaryFolder work;
    const std::string log = work.File("journal.log");
    const DialogRun consent =
        RunProgramWithDialogFromUtf8({"-mode", "1", "-autorunbookid", "livre", "-authoruserid",
                                      "\xC3\x89lodie", "-logfilename", log},
                                     "click 1001; click 1");
    ASSERT_EQ(consent.exitCode, 1) << consent.errors;
    const DialogRun setup = RunProgramWithDialog(
        {"-mode", "2", "-autorunbookid", "livre", "-installdirectory", work.path().string(),
         "-readerJSpath", "lecteur.js", "-logfilename", log},
        kFinishWithNothing);
    ASSERT_EQ(setup.exitCode, 1) << setup.errors;

    const std::string written = ReadTextFile(log);
    std::istringstream lines(written);
    std::vector<std::string> modes;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(HasRunLogLineShape(line)) << line;
        if (line.size() > 31) modes.push_back(line.substr(25, 6));
    }
    ASSERT_FALSE(modes.empty()) << written;
    EXPECT_EQ(modes.front(), "mode 1");
    EXPECT_EQ(modes.back(), "mode 2");
    const std::string expected[] = {
        "mode 1 done: consent dialog: the reader accepted",
        "mode 1 done: registry value HKEY_CURRENT_USER\\Software\\Lirado\\UserData\\Referrals"
        "\\livre\\UserID = \xC3\x89lodie written",
        "mode 2 done: registry value HKEY_CURRENT_USER\\Software\\Lirado\\UserData\\Referrals"
        "\\livre\\Install Directory = " +
            work.path().string() + " written",
        "mode 2 done: reader script " + work.path().string() + "\\lecteur.js written",
        "mode 2 skipped: desktop shortcut: the reader unchecked it",
    };
    for (const std::string& line : expected) {
        EXPECT_NE(written.find(line), std::string::npos) << line << "\nin:\n" << written;
    }
}

// What a setup run leaves in its install folder, on the desktop and in its run report.
struct RunOutcome {
    int exitCode = -1;
    std::vector<std::string> installed;
    std::vector<std::string> onTheDesktop;
    std::string report;

    bool operator==(const RunOutcome& other) const {
        return exitCode == other.exitCode && installed == other.installed &&
               onTheDesktop == other.onTheDesktop && report == other.report;
    }
};

std::ostream& operator<<(std::ostream& output, const RunOutcome& outcome) {
    output << "exit " << outcome.exitCode << ", installed:";
    for (const std::string& name : outcome.installed) output << " " << name;
    output << ", desktop:";
    for (const std::string& name : outcome.onTheDesktop) output << " " << name;
    return output << ", report: " << outcome.report;
}

RunOutcome SetupRun(const std::vector<std::string>& more) {
    ProgramRegistry registry;
    TestDesktop desktop({"Mon livre"});
    TemporaryFolder install;
    WriteTextFile(install.File(kTargetName), "<html></html>\n");
    TemporaryFolder reportFolder;
    std::vector<std::string> arguments = {"-mode",
                                          "2",
                                          "-installdirectory",
                                          install.path().string(),
                                          "-targetfilepath",
                                          kTargetName,
                                          "-readerJSpath",
                                          "lecteur.js",
                                          "-importtoliradofilename",
                                          "import.7xe",
                                          "-openshortcutname",
                                          "Ouvrir",
                                          "-desktopshortcutname",
                                          "Mon livre",
                                          "-rtpfilename",
                                          reportFolder.File("rapport.ini")};
    arguments.insert(arguments.end(), more.begin(), more.end());
    const DialogRun run = RunProgramWithDialog(arguments, "click 1007; click 1");
    RunOutcome outcome;
    outcome.exitCode = run.exitCode;
    outcome.installed = FileNames(install.path());
    outcome.onTheDesktop = desktop.Shortcuts();
    outcome.report = ReadTextFile(reportFolder.File("rapport.ini"));
    return outcome;
}

TEST(RunLog, ThatCannotBeWrittenChangesNothingElse) {
    const RunOutcome without = SetupRun({});
    ASSERT_FALSE(without.onTheDesktop.empty());

    TemporaryFolder logs;
    std::filesystem::create_directory(logs.path() / "dossier.log");
    const std::string readOnly = logs.File("lecture-seule.log");
    WriteTextFile(readOnly, "avant\n");
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
    const std::string unwritable[] = {logs.File("dossier.log"), readOnly, logs.File("con.log"),
                                      logs.File("jour:nal.log"),
                                      logs.File("absent") + Separator() + "journal.log"};
    for (const std::string& log : unwritable) {
        SCOPED_TRACE(log);
        EXPECT_EQ(SetupRun({"-logfilename", log}), without);
    }
    EXPECT_TRUE(std::filesystem::is_directory(logs.path() / "dossier.log"));
    EXPECT_EQ(ReadTextFile(readOnly), "avant\n");
    EXPECT_EQ(FileNames(logs.path()),
              (std::vector<std::string>{"dossier.log", "lecture-seule.log"}));
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

// Under Wine, a program's debug output shows on its channel (Wine 8 names it "seh"; older
// Wines "debugstr"): the same lines, without the option.
TEST(RunLog, ReachesTheDebugOutputWithoutTheOption) {
    if (!RunningUnderWine()) GTEST_SKIP() << "Windows' debug output, read under Wine";
    TemporaryFolder work;
    const std::string output = HostCommandOutput(
        "WINEDEBUG=warn+seh,+debugstr wine \"$1\" -mode 3 -installdirectory C:\\livre -web",
        {ProgramPath()});
    EXPECT_NE(output.find("option web = "), std::string::npos) << output;
    EXPECT_NE(output.find("no part of the program reads it"), std::string::npos) << output;
    EXPECT_NE(output.find("mode 3 done: idle run: nothing to do"), std::string::npos) << output;
}

}  // namespace
