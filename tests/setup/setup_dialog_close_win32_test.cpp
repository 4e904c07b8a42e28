// The close box and Alt+F4 on the end-of-extraction dialog as Windows delivers them:
// the dialog stays open and unchanged, and Finish still ends the run. (The posix
// stand-in turns both into the cancel command, which the process tests send.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_registry.h"
#include "tests/support/program_runner.h"
#include "tests/tools/dialog_driver/dialog_driver.h"
#include "tests/tools/dialog_driver/dialog_snapshot.h"
#include "tests/tools/dialog_driver/script_run.h"
#include "tests/tools/dialog_driver/wide_text.h"

namespace {

using namespace dialog_driver;

TEST(EndOfExtractionDialogClosing, CloseBoxAndAltF4LeaveTheDialogOpen) {
    ProgramRegistry registry;
    const StartedProgram program = StartProgram(
        WideFromAnsi(ProgramPath()),
        WideFromAnsi(CommandLineText({"-mode", "2", "-desktopshortcutname", "Mon livre"})));
    ASSERT_EQ(program.problem, "");
    const EndedAtExit ended(program.process.get());
    const HWND dialog =
        WaitForDialog({"", program.processId}, std::chrono::seconds(60), program.process.get());
    ASSERT_NE(dialog, nullptr);
    const std::vector<std::string> first = SnapshotLines(ReadDialog(dialog));
    EXPECT_EQ(first[0], "dialog \"Fin de l'extraction\"");

    EXPECT_EQ(CloseWithCloseBox(dialog), "");
    EXPECT_EQ(PressAltF4(dialog), "");
    EXPECT_TRUE(IsDialogOpen(dialog));
    EXPECT_EQ(SnapshotLines(ReadDialog(dialog)), first);

    // Neither option: Finish makes and opens nothing, and ends the run.
    EXPECT_EQ(Click(dialog, 1004), "");
    EXPECT_EQ(Click(dialog, 1007), "");
    EXPECT_EQ(Click(dialog, 1), "");
    ASSERT_EQ(WaitForSingleObject(program.process.get(), 30000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    GetExitCodeProcess(program.process.get(), &exitCode);
    EXPECT_EQ(exitCode, 1u);
}

}  // namespace
