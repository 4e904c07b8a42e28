// How the tests read the posix stand-in's dialog transcript: counted texts hold any byte,
// and a transcript that does not read whole says where, so that the test reading it fails.
#include "tests/support/posix/dialog_transcript_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temporary_folder.h"

namespace {

std::string Counted(const std::string& text) { return std::to_string(text.size()) + ":" + text; }

const std::string kWholeEntry = "action " + Counted("text 5 \"a\r\nb \"") + "\ndialog " +
                                Counted("é") + "\ncontrol 5 enabled - " + Counted("edit") + " " +
                                Counted("a\r\nb ") + "\ncontrol -1 disabled 2 " +
                                Counted("Button") + " " + Counted("") + "\n";

DialogTranscriptReading Read(const std::string& content) {
    TemporaryFolder folder;
    WriteTextFile(folder.File("transcript"), content);
    return ReadDialogTranscript(folder.File("transcript"));
}

TEST(DialogTranscriptReading, CountedTextsHoldAnyByteAndBecomeSnapshotLines) {
    const DialogTranscriptReading reading = Read(kWholeEntry + kWholeEntry);
    EXPECT_EQ(reading.error, "");
    ASSERT_EQ(reading.entries.size(), 2u);
    EXPECT_EQ(reading.entries[1].action, "text 5 \"a\r\nb \"");
    EXPECT_EQ(reading.entries[1].snapshot, (std::vector<std::string>{
                                               "dialog \"é\"",
                                               "5 EDIT enabled - \"a\\r\\nb \"",
                                               "-1 BUTTON disabled unchecked \"\"",
                                           }));
    TemporaryFolder folder;
    EXPECT_TRUE(ReadDialogTranscript(folder.File("none")).entries.empty());
}

TEST(DialogTranscriptReading, ATranscriptThatDoesNotReadWholeSaysSo) {
    const std::string action = "action " + Counted("click 1") + "\n";
    const char* cases[] = {
        "dialog 1:é\n",                  // counted in characters, not bytes
        "dialog 3:ab\n",                 // cut short
        "dialog 2:ab",                   // no line end
        "window 2:ab\n",                 // no such record
        "control x enabled - 1:a 0:\n",  // no id
        "control 1 on - 1:a 0:\n",
        "control 1 enabled 3 1:a 0:\n",
    };
    for (const char* record : cases) {
        SCOPED_TRACE(record);
        EXPECT_NE(Read(action + record).error, "");
    }
    EXPECT_NE(Read("dialog 1:a\n").error, "") << "a record before any action";
}

}  // namespace
