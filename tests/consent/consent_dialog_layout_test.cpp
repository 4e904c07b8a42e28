// The consent dialog as Windows builds it from the compiled template: every control's id,
// class, style, place, size and text, read from the live dialog of the real program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_registry.h"
#include "tests/support/program_runner.h"
#include "tests/tools/dialog_driver/dialog_driver.h"
#include "tests/tools/dialog_driver/owned_handle.h"
#include "tests/ui/consent_template_table.h"

namespace {

// Bits the dialog manager changes on live windows: Continue starts disabled while no
// answer is chosen, and a 3-D dialog draws an edit's border as a client edge instead.
constexpr DWORD kLiveOnlyStyles = WS_DISABLED | WS_BORDER;

TEST(ConsentDialogLayout, TheLiveDialogFollowsTheTemplate) {
    ProgramRegistry registry;
    std::string commandLine = "\"" + ProgramPath() + "\" " + CommandLineText({"-mode", "1"});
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
    const dialog_driver::DialogState state = dialog_driver::ReadDialog(dialog);
    const auto baseUnits = dialog_driver::FindDialogBaseUnits(dialog);

    EXPECT_EQ(state.title, "Utilisation du livre Web et confidentialit\xC3\xA9");
    // A shown top-level window always clips its siblings, and a dialog is drawn in 3-D.
    EXPECT_EQ(state.style & ~(WS_VISIBLE | WS_CLIPSIBLINGS | DS_3DLOOK), 0x80C800C0u);
    ASSERT_TRUE(baseUnits.has_value());
    const dialog_driver::DialogUnitRectangle client =
        dialog_driver::ToDialogUnits(state.clientRectangle, *baseUnits);
    EXPECT_EQ(client.width, 300);
    EXPECT_EQ(client.height, 305);

    ASSERT_EQ(state.controls.size(), std::size(kConsentControls));
    for (std::size_t index = 0; index < state.controls.size(); ++index) {
        const dialog_driver::ControlState& control = state.controls[index];
        const ExpectedControl& expected = kConsentControls[index];
        SCOPED_TRACE(expected.id);
        EXPECT_EQ(control.id, expected.id);
        EXPECT_EQ(control.className, expected.className);
        EXPECT_EQ(control.style & ~kLiveOnlyStyles,
                  static_cast<DWORD>(expected.style) & ~kLiveOnlyStyles);
        const dialog_driver::DialogUnitRectangle place =
            dialog_driver::ToDialogUnits(control.clientRectangle, *baseUnits);
        EXPECT_EQ(place.x, expected.x);
        EXPECT_EQ(place.y, expected.y);
        EXPECT_EQ(place.width, expected.width);
        EXPECT_EQ(place.height, expected.height);
        // The notice edit is empty in the template and filled at initialisation.
        if (expected.text != nullptr && expected.id != 1000) {
            EXPECT_EQ(control.text, expected.text);
        }
    }
    // The notice is loaded at initialisation, in paragraphs; the privacy line names a site.
    EXPECT_GT(state.controls[1].text.size(), 1300u);
    EXPECT_NE(state.controls[1].text.find("\r\n"), std::string::npos);
    EXPECT_NE(state.controls[0].text.find(".example"), std::string::npos);

    EXPECT_EQ(dialog_driver::Click(dialog, 1002), "");
    EXPECT_EQ(dialog_driver::Click(dialog, 1), "");
    EXPECT_EQ(WaitForSingleObject(program.get(), 30000), WAIT_OBJECT_0);
}

}  // namespace
