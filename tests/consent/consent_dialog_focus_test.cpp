// The consent dialog as a reader first sees it, read from the live dialog of the real
// program: the notice holds the keyboard focus, nothing of it is selected and its first
// line is at the top, whether or not an answer is preset.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

#include "registry/reg_key.h"
#include "registry/registry_layout.h"
#include "tests/support/program_registry.h"
#include "tests/support/program_runner.h"
#include "tests/tools/dialog_driver/dialog_driver.h"
#include "tests/tools/dialog_driver/script_run.h"
#include "tests/tools/dialog_driver/wide_text.h"

namespace {

constexpr int kNoticeId = 1000;

// The focus settles once the dialog is shown and active; a dialog that never gives it to
// any window is reported as such.
HWND WaitForFocus(HWND dialog) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    HWND focus = nullptr;
    while ((focus = dialog_driver::FocusedWindow(dialog)) == nullptr &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return focus;
}

TEST(ConsentDialogFocus, TheNoticeOpensFocusedUnselectedOnItsFirstLine) {
    const std::optional<std::uint32_t> presets[] = {std::nullopt, 1u, 0u};
    for (const std::optional<std::uint32_t>& preset : presets) {
        SCOPED_TRACE(preset.has_value() ? "answer preset to " + std::to_string(*preset)
                                        : std::string("first run"));
        ProgramRegistry registry;
        if (preset.has_value()) {
            RegKey referrals;
            ASSERT_EQ(registry_layout::CreateReferralsKey(referrals), platform::kRegistrySuccess);
            ASSERT_EQ(referrals.SetDword(registry_layout::kLastReaderTrackValue, *preset),
                      platform::kRegistrySuccess);
        }
        const dialog_driver::StartedProgram program = dialog_driver::StartProgram(
            dialog_driver::WideFromAnsi(ProgramPath()),
            dialog_driver::WideFromAnsi(CommandLineText({"-mode", "1"})));
        ASSERT_EQ(program.problem, "");
        const dialog_driver::EndedAtExit ended(program.process.get());
        const HWND dialog = dialog_driver::WaitForDialog(
            {"", program.processId}, std::chrono::seconds(30), program.process.get());
        ASSERT_NE(dialog, nullptr);

        const HWND focus = WaitForFocus(dialog);
        EXPECT_EQ(focus, GetDlgItem(dialog, kNoticeId));
        const std::optional<dialog_driver::EditView> notice =
            dialog_driver::ReadEditView(dialog, kNoticeId);
        ASSERT_TRUE(notice.has_value());
        EXPECT_EQ(notice->selectionStart, 0u);
        EXPECT_EQ(notice->selectionEnd, 0u);
        EXPECT_EQ(notice->firstVisibleLine, 0);

        EXPECT_EQ(dialog_driver::Click(dialog, 1002), "");
        EXPECT_EQ(dialog_driver::Click(dialog, 1), "");
        EXPECT_EQ(WaitForSingleObject(program.process.get(), 30000), WAIT_OBJECT_0);
    }
}

}  // namespace
