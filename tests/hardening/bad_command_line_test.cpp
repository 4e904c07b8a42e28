// Command lines and values at and past their limits, as real runs on both platforms: the
// longest taken runs, one character more is refused whole or leaves its field empty, never
// cut.
#include <algorithm>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "registry/registry_layout.h"
#include "tests/support/dialog_run.h"
#include "tests/support/program_registry.h"
#include "tests/support/program_runner.h"
#include "tests/support/stored_values.h"
#include "tests/support/temporary_folder.h"

namespace {

namespace layout = registry_layout;

// An idle run with a run report and one more option padded so the command-line text has
// `length` characters.
std::vector<std::string> IdleArgumentsOfLength(const std::string& report, std::size_t length) {
    std::vector<std::string> arguments = {"-mode", "3", "-rtpfilename", report, "-x", "x"};
    const std::size_t withOneCharacter = CommandLineText(arguments).size();
    arguments.back() = std::string(length + 1 - withOneCharacter, 'x');
    return arguments;
}

TEST(BadCommandLine, TheLongestTextRunsAndOneCharacterMoreIsRefusedWhole) {
    const TemporaryFolder folder;
    struct LengthCase {
        std::size_t length;
        bool runs;
    };
    std::vector<LengthCase> cases = {{4095, true}, {4096, false}};
    // Windows hands a program at most 32,767 characters.
    if (ProgramReceivesArgumentList()) cases.push_back({100000, false});
    for (const LengthCase& row : cases) {
        const std::string report = folder.File("rapport" + std::to_string(row.length) + ".ini");
        const std::vector<std::string> arguments = IdleArgumentsOfLength(report, row.length);
        ASSERT_EQ(CommandLineText(arguments).size(), row.length);
        EXPECT_EQ(RunProgram(arguments), 1) << row.length;
        EXPECT_EQ(std::filesystem::exists(report), row.runs) << row.length;
    }
}

const std::vector<std::string> kConsent = {"-mode", "1", "-autorunbookid", "livre"};

// A value of 1023 characters is kept whole; one of 1024 leaves the field empty.
TEST(BadCommandLine, ALongValueIsKeptWholeOrNotAtAll) {
    const std::string book = std::string(layout::kReferralsKeyPath) + "\\livre";
    for (const std::size_t length : {std::size_t{1023}, std::size_t{1024}}) {
        const ProgramRegistry registry;
        std::vector<std::string> arguments = kConsent;
        arguments.insert(arguments.end(), {"-authoruserid", std::string(length, 'u')});
        EXPECT_EQ(RunProgramWithDialog(arguments, "click 1001; click 1").exitCode, 1);
        EXPECT_EQ(ReadValue(book, layout::kAuthorUserIdValue),
                  TextValue(length == 1023 ? std::string(length, 'u') : ""))
            << length;
    }
}

// A name of 259 characters fills the dialog's name field; one of 260 leaves it empty.
TEST(BadCommandLine, ALongShortcutNameIsShownWholeOrNotAtAll) {
    for (const std::size_t length : {std::size_t{259}, std::size_t{260}}) {
        const ProgramRegistry registry;
        const DialogRun run =
            RunProgramWithDialog({"-mode", "2", "-desktopshortcutname", std::string(length, 'n')},
                                 "click 1004; click 1007; click 1");
        EXPECT_EQ(run.exitCode, 1);
        ASSERT_FALSE(run.snapshots.empty());
        const std::string shown = "1005 EDIT enabled - \"" +
                                  (length == 259 ? std::string(length, 'n') : std::string()) + "\"";
        const std::vector<std::string>& controls = run.snapshots[0];
        EXPECT_NE(std::find(controls.begin(), controls.end(), shown), controls.end()) << length;
    }
}

}  // namespace
