// The consent dialog as Windows builds it from the compiled template: every control's id,
// class, style, place, size and text, read from the live dialog of the real program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/command_line_text.h"
#include "tests/support/program_registry.h"
#include "tests/support/program_runner.h"
#include "tests/tools/dialog_driver/dialog_driver.h"

namespace {

struct ExpectedControl {
    int id;
    const char* className;
    DWORD style;
    int x, y, width, height;
    const char* text;  // nullptr: checked elsewhere
};

const ExpectedControl kConsentControls[] = {
    {1, "BUTTON", 0x50010001, 120, 280, 60, 15, "Continuer"},
    {1000, "EDIT", 0x50A00804, 10, 30, 280, 170, nullptr},
    {-1, "STATIC", 0x50020001, 50, 5, 200, 20, nullptr},
    {1001, "BUTTON", 0x50022409, 49, 235, 200, 10, "Oui, je l'accepte."},
    {1002, "BUTTON", 0x50002409, 49, 250, 200, 20,
     "Non, je ne veux pas que Lirado connaisse mon Identifiant de lecteur lorsque "
     "j'utiliserai ce livre Web."},
    {-1, "STATIC", 0x50020000, 10, 210, 280, 20,
     "Acceptez-vous que votre Identifiant de lecteur ANONYME soit g\xC3\xA9n\xC3\xA9r\xC3\xA9 "
     "(s'il ne l'a pas d\xC3\xA9j\xC3\xA0 \xC3\xA9t\xC3\xA9), et communiqu\xC3\xA9 \xC3\xA0 "
     "Lirado \xC3\xA0 l'aide des m\xC3\xA9"
     "canismes de suivi de ce livre Web ?"},
};

// Bits the dialog manager changes on live windows: Continue starts disabled while no
// answer is chosen, and a 3-D dialog draws an edit's border as a client edge instead.
constexpr DWORD kLiveOnlyStyles = WS_DISABLED | WS_BORDER;

TEST(ConsentDialogLayout, TheLiveDialogFollowsTheTemplate) {
    ProgramRegistry registry;
    std::string commandLine =
        "\"" + ProgramPath() + "\" " + platform::JoinCommandLineArguments({"-mode", "1"});
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process));

    const HWND dialog = dialog_driver::WaitForDialog({"", process.dwProcessId},
                                                     std::chrono::seconds(30), process.hProcess);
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
        EXPECT_EQ(control.style & ~kLiveOnlyStyles, expected.style & ~kLiveOnlyStyles);
        const dialog_driver::DialogUnitRectangle place =
            dialog_driver::ToDialogUnits(control.clientRectangle, *baseUnits);
        EXPECT_EQ(place.x, expected.x);
        EXPECT_EQ(place.y, expected.y);
        EXPECT_EQ(place.width, expected.width);
        EXPECT_EQ(place.height, expected.height);
        if (expected.text != nullptr) {
            EXPECT_EQ(control.text, expected.text);
        }
    }
    // The notice is loaded at initialisation, in paragraphs; the privacy line names a site.
    EXPECT_GT(state.controls[1].text.size(), 1300u);
    EXPECT_NE(state.controls[1].text.find("\r\n"), std::string::npos);
    EXPECT_NE(state.controls[2].text.find(".example"), std::string::npos);

    EXPECT_EQ(dialog_driver::Click(dialog, 1002), "");
    EXPECT_EQ(dialog_driver::Click(dialog, 1), "");
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

}  // namespace
