// Both dialogs of the real program, under Wine: once initialised, each sits where the
// centring rule puts it on the primary screen (its template places it at 0,0).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/program_registry.h"
#include "tests/support/program_runner.h"
#include "tests/tools/dialog_driver/dialog_driver.h"
#include "tests/tools/dialog_driver/owned_handle.h"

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
        std::string commandLine = "\"" + ProgramPath() + "\" " + CommandLineText(row.arguments);
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        ASSERT_TRUE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &startup, &process));
        const dialog_driver::OwnedHandle thread(process.hThread);
        const dialog_driver::OwnedHandle program(process.hProcess);

        const HWND dialog = dialog_driver::WaitForDialog({"", process.dwProcessId},
                                                         std::chrono::seconds(30), program.get());
        ASSERT_NE(dialog, nullptr);
        const RECT window = dialog_driver::ReadDialog(dialog).screenRectangle;
        const LONG width = window.right - window.left;
        const LONG height = window.bottom - window.top;
        EXPECT_GT(window.left, 0);
        EXPECT_EQ(window.left, CentredEdge(screenWidth, width));
        EXPECT_EQ(window.top, CentredEdge(screenHeight, height));

        for (const int id : row.clicksToClose) EXPECT_EQ(dialog_driver::Click(dialog, id), "");
        EXPECT_EQ(WaitForSingleObject(program.get(), 30000), WAIT_OBJECT_0);
    }
}

}  // namespace
