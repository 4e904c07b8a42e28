// Both dialogs of the real program, under Wine: once initialised, each sits where the
// centring rule puts it on the primary screen (its template places it at 0,0).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/program_registry.h"
#include "tests/support/program_runner.h"
#include "tests/tools/dialog_driver/dialog_driver.h"
#include "tests/tools/dialog_driver/script_run.h"
#include "tests/tools/dialog_driver/wide_text.h"

namespace {

// The rule: half of what the screen leaves beside the window, rounded toward minus
// infinity, with sizes read as signed 16-bit values.
int CentredEdge(int screenSize, LONG windowSize) {
    const int free = screenSize - static_cast<std::int16_t>(windowSize);
    return static_cast<std::int16_t>(free >= 0 ? free / 2 : -((1 - free) / 2));
}

struct DialogCase {
    const char* label;
    std::vector<std::string> arguments;
    std::vector<int> clicksToClose;
};

TEST(DialogCentring, EachDialogIsCentredOnThePrimaryScreenOnceInitialised) {
    ProgramRegistry registry;
    const DialogCase cases[] = {
        {"consent", {"-mode", "1"}, {1002, 1}},
        {"end of extraction", {"-mode", "2"}, {1004, 1007, 1}},
    };
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    for (const DialogCase& row : cases) {
        SCOPED_TRACE(row.label);
        const dialog_driver::StartedProgram program = dialog_driver::StartProgram(
            dialog_driver::WideFromAnsi(ProgramPath()),
            dialog_driver::WideFromAnsi(CommandLineText(row.arguments)));
        ASSERT_EQ(program.problem, "");
        const HWND dialog = dialog_driver::WaitForDialog(
            {"", program.processId}, std::chrono::seconds(30), program.process.get());
        ASSERT_NE(dialog, nullptr);
        const RECT window = dialog_driver::ReadDialog(dialog).screenRectangle;
        const LONG width = window.right - window.left;
        const LONG height = window.bottom - window.top;
        EXPECT_GT(window.left, 0);
        EXPECT_EQ(window.left, CentredEdge(screenWidth, width));
        EXPECT_EQ(window.top, CentredEdge(screenHeight, height));

        for (const int id : row.clicksToClose) EXPECT_EQ(dialog_driver::Click(dialog, id), "");
        EXPECT_EQ(WaitForSingleObject(program.process.get(), 30000), WAIT_OBJECT_0);
    }
}

}  // namespace
