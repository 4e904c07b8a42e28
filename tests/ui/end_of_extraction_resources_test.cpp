// The end-of-extraction dialog's template as the build made it: the generated tables on
// posix, the program file's own resources (as windres compiled them) on Windows.
#include <gtest/gtest.h>

#include <string>

#include "common/ascii_text.h"
#include "tests/ui/built_resources.h"
#include "tests/ui/end_of_extraction_template_table.h"
#include "ui/resource_ids.h"

namespace {

TEST(EndOfExtractionDialogTemplate, HeaderIsThePopupWithCaptionAndFont) {
    const BuiltDialog dialog = ReadBuiltDialog(END_OF_EXTRACTION_DIALOG);
    // The test stops here when the template is absent, so the field checks below never read an
    // empty result.
    ASSERT_TRUE(dialog.found) << "no French dialog template " << END_OF_EXTRACTION_DIALOG;
    // The template must use the plain dialog layout, not the extended one, and each style is
    // compared as an exact value, so one added style bit fails.
    EXPECT_FALSE(dialog.extendedTemplate);
    EXPECT_EQ(dialog.style, 0x80C800C0u);
    EXPECT_EQ(dialog.extendedStyle, 0u);
    EXPECT_EQ(dialog.x, 0);
    EXPECT_EQ(dialog.y, 0);
    EXPECT_EQ(dialog.width, 250);
    EXPECT_EQ(dialog.height, 154);
    EXPECT_EQ(dialog.menu, "");
    EXPECT_EQ(dialog.windowClass, "");
    EXPECT_EQ(dialog.title, "Fin de l'extraction");
    EXPECT_EQ(dialog.fontName, "MS Sans Serif");
    EXPECT_EQ(dialog.fontPointSize, 8);
}

TEST(EndOfExtractionDialogTemplate, ControlsAreThoseOfTheTableInTheirOrder) {
    const BuiltDialog dialog = ReadBuiltDialog(END_OF_EXTRACTION_DIALOG);
    ASSERT_TRUE(dialog.found);
    // Equal counts are asserted first, so the index below stays in range for both the built
    // controls and the table, and an added or dropped control fails outright.
    ASSERT_EQ(dialog.controls.size(), std::size(kEndOfExtractionControls));
    for (std::size_t index = 0; index < dialog.controls.size(); ++index) {
        const BuiltControl& control = dialog.controls[index];
        const ExpectedControl& expected = kEndOfExtractionControls[index];
        // The failure trace numbers controls from 1 and names the id that the table expects at
        // that place.
        SCOPED_TRACE("control " + std::to_string(index + 1) + ", id " +
                     std::to_string(expected.id));
        EXPECT_EQ(control.id, expected.id);
        // Class names are compared without regard to ASCII case, so a class stored as "Button"
        // still matches "BUTTON".
        EXPECT_TRUE(EqualsIgnoringAsciiCase(control.className.c_str(), expected.className))
            << control.className;
        // The style is printed in hex on failure, so the differing bits are readable.
        EXPECT_EQ(control.style, expected.style) << std::hex << control.style;
        EXPECT_EQ(control.extendedStyle, 0u);
        EXPECT_EQ(control.x, expected.x);
        EXPECT_EQ(control.y, expected.y);
        EXPECT_EQ(control.width, expected.width);
        EXPECT_EQ(control.height, expected.height);
        EXPECT_EQ(control.text, expected.text);
    }
}

}  // namespace
