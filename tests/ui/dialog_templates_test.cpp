// The program's two dialog templates as the build made them: the generated tables on posix,
// the program file's own resources (as windres compiled them) on Windows.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>

#include "common/ascii_text.h"
#include "tests/ui/built_resources.h"
#include "tests/ui/consent_template_table.h"
#include "tests/ui/end_of_extraction_template_table.h"
#include "ui/resource_ids.h"

namespace {

// One row per dialog: the template id to look up, its expected size and title, and a generated
// control table given as a pointer and a count, which must describe the same array.
struct TemplateCase {
    const char* name;
    int id;
    int width, height;
    const char* title;
    const ExpectedControl* controls;
    std::size_t controlCount;
};

// Lets gtest print a row by its name instead of dumping the struct's bytes.
void PrintTo(const TemplateCase& row, std::ostream* output) { *output << row.name; }

class DialogTemplate : public testing::TestWithParam<TemplateCase> {};

// The header fields are the same for both dialogs; only size and title come from the row.
TEST_P(DialogTemplate, HeaderIsThePopupWithCaptionAndFont) {
    const TemplateCase& row = GetParam();
    const BuiltDialog dialog = ReadBuiltDialog(row.id);
    ASSERT_TRUE(dialog.found) << "no French dialog template " << row.id;
    EXPECT_FALSE(dialog.extendedTemplate);
    EXPECT_EQ(dialog.style, 0x80C800C0u);
    EXPECT_EQ(dialog.extendedStyle, 0u);
    EXPECT_EQ(dialog.x, 0);
    EXPECT_EQ(dialog.y, 0);
    EXPECT_EQ(dialog.width, row.width);
    EXPECT_EQ(dialog.height, row.height);
    EXPECT_EQ(dialog.menu, "");
    EXPECT_EQ(dialog.windowClass, "");
    EXPECT_EQ(dialog.title, row.title);
    EXPECT_EQ(dialog.fontName, "MS Sans Serif");
    EXPECT_EQ(dialog.fontPointSize, 8);
}

// Controls are matched by position, so the table's order is the order the template must have.
TEST_P(DialogTemplate, ControlsAreThoseOfTheTableInTheirOrder) {
    const TemplateCase& row = GetParam();
    const BuiltDialog dialog = ReadBuiltDialog(row.id);
    ASSERT_TRUE(dialog.found);
    // Checking the count first keeps the loop from indexing past the end of the row's table.
    ASSERT_EQ(dialog.controls.size(), row.controlCount);
    for (std::size_t index = 0; index < dialog.controls.size(); ++index) {
        const BuiltControl& control = dialog.controls[index];
        const ExpectedControl& expected = row.controls[index];
        // Controls are numbered from 1 in the trace, as a reader counts them in the template.
        SCOPED_TRACE("control " + std::to_string(index + 1) + ", id " +
                     std::to_string(expected.id));
        EXPECT_EQ(control.id, expected.id);
        // The class name is compared without regard to ASCII case, so the same class written in
        // another case still matches.
        EXPECT_TRUE(EqualsIgnoringAsciiCase(control.className.c_str(), expected.className))
            << control.className;
        // On a mismatch the built style is printed in hexadecimal.
        EXPECT_EQ(control.style, expected.style) << std::hex << control.style;
        EXPECT_EQ(control.extendedStyle, 0u);
        EXPECT_EQ(control.x, expected.x);
        EXPECT_EQ(control.y, expected.y);
        EXPECT_EQ(control.width, expected.width);
        EXPECT_EQ(control.height, expected.height);
        // A null text in the table leaves that control's text unchecked.
        if (expected.text != nullptr) {
            EXPECT_EQ(control.text, expected.text);
        }
    }
}

// The third argument names each instance after row.name, giving tests such as
// Templates/DialogTemplate.HeaderIsThePopupWithCaptionAndFont/Consent.
INSTANTIATE_TEST_SUITE_P(
    Templates, DialogTemplate,
    testing::Values(TemplateCase{"Consent", CONSENT_DIALOG, 300, 305,
                                 "Utilisation du livre Web et confidentialité", kConsentControls,
                                 std::size(kConsentControls)},
                    TemplateCase{"EndOfExtraction", END_OF_EXTRACTION_DIALOG, 250, 154,
                                 "Fin de l'extraction", kEndOfExtractionControls,
                                 std::size(kEndOfExtractionControls)}),
    [](const testing::TestParamInfo<TemplateCase>& row) { return row.param.name; });

}  // namespace
