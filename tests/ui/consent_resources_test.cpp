// What the consent dialog's resources hold beyond the template's table (dialog_templates_test):
// the privacy line and the notice, as the build made them on each platform.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/resources.h"
#include "tests/ui/built_resources.h"
#include "tests/ui/consent_template_table.h"
#include "ui/resource_ids.h"

namespace {

// Counts code points by counting each byte that is not a UTF-8 continuation byte (10xxxxxx). "é"
// is two bytes but counts as one character.
int CharacterCount(const std::string& utf8) {
    int count = 0;
    for (const char character : utf8) {
        if ((static_cast<unsigned char>(character) & 0xC0) != 0x80) ++count;
    }
    return count;
}

// Each search restarts one byte past the previous match, so overlapping matches count: "aa" occurs
// twice in "aaa".
int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(ConsentDialogTemplate, PrivacyLineGivesTheAddressOnTwoLines) {
    const BuiltDialog dialog = ReadBuiltDialog(CONSENT_DIALOG);
    ASSERT_EQ(dialog.controls.size(), std::size(kConsentControls));
    const std::string& line = dialog.controls[0].text;
    // One "\r\n" and one "\n" in the whole line mean its only line break is a single CR LF pair.
    EXPECT_EQ(Occurrences(line, "\r\n"), 1) << line;
    EXPECT_EQ(Occurrences(line, "\n"), 1) << line;
    EXPECT_NE(line.find("politique de confidentialité de Lirado"), std::string::npos) << line;
    EXPECT_NE(line.find("www.lirado.example/confidentialite"), std::string::npos) << line;
}

TEST(ConsentNotice, IsFrenchTextOfAbout1430CharactersInCrLfParagraphs) {
    std::string notice;
    ASSERT_TRUE(ReadBuiltString(CONSENT_NOTICE_STRING, &notice));
    EXPECT_NEAR(CharacterCount(notice), 1430, 40);
    // Paragraphs end with CR LF, and no line end stands alone.
    EXPECT_GE(Occurrences(notice, "\r\n"), 5);
    // Equal counts of "\r", "\n" and "\r\n" mean each CR is followed by an LF, and each LF follows
    // a CR.
    EXPECT_EQ(Occurrences(notice, "\r"), Occurrences(notice, "\r\n"));
    EXPECT_EQ(Occurrences(notice, "\n"), Occurrences(notice, "\r\n"));
    EXPECT_NE(notice.substr(notice.size() - 2), "\r\n");
    // The points the notice must make.
    for (const char* point :
         {"logiciel", "politique de confidentialité", "mécanismes de suivi",
          "statistiques consolidées et anonymes", "unique et anonyme", "registre de Windows",
          "ne permet pas de vous identifier", "serveur de Lirado", "sponsor", "auteur",
          "bannières, liens", "identifiant d'utilisateur"}) {
        EXPECT_NE(notice.find(point), std::string::npos) << point;
    }
}

class StringLoading : public testing::Test {
protected:
    // Each test starts with the whole notice loaded into a 4096-byte buffer. The ASSERT_GT stops
    // the test when the loaded length is 1000 or less.
    void SetUp() override {
        fullLength_ = platform::LoadStringResource(BuiltProgramModule(), CONSENT_NOTICE_STRING,
                                                   full_, sizeof full_);
        ASSERT_GT(fullLength_, 1000);
    }

    char full_[4096];
    int fullLength_ = 0;
};

TEST_F(StringLoading, LoadsTheWholeNoticeIntoALargeBuffer) {
    EXPECT_EQ(std::strlen(full_), static_cast<std::size_t>(fullLength_));
    EXPECT_EQ(std::string(full_).substr(0, 14), "Ce livre Web a");
}

TEST_F(StringLoading, ASmallBufferGetsTheStartAndANul) {
    // For buffer sizes 11, 2 and 1, the load copies size - 1 bytes and a NUL. A size of 1 gives an
    // empty string and returns 0.
    for (const int bufferSize : {11, 2, 1}) {
        SCOPED_TRACE(bufferSize);
        char buffer[16];
        std::memset(buffer, 'X', sizeof buffer);
        const int copied = platform::LoadStringResource(BuiltProgramModule(), CONSENT_NOTICE_STRING,
                                                        buffer, bufferSize);
        EXPECT_EQ(copied, bufferSize - 1);
        EXPECT_EQ(std::string(buffer),
                  std::string(full_, static_cast<std::size_t>(bufferSize - 1)));
        EXPECT_EQ(buffer[bufferSize], 'X');  // nothing written past the buffer
    }
}

TEST_F(StringLoading, AMissingStringLoadsNothing) {
    char buffer[16] = "X";
    // The id one below the notice's is expected to hold no string, and the load then returns 0.
    EXPECT_EQ(platform::LoadStringResource(BuiltProgramModule(), CONSENT_NOTICE_STRING - 1, buffer,
                                           sizeof buffer),
              0);
}

}  // namespace
