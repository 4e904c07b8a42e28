// Where the Linux build puts the desktop shortcut: WEBBOOK_DESKTOP_DIR, else the XDG
// desktop folder of the user-dirs file, else ~/Desktop.
#include "platform/posix/shell/desktop_folder.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temporary_folder.h"

namespace {

using platform::posix_folders::DesktopFolder;
using platform::posix_folders::DesktopFolderInUserDirs;

// One row of the user-dirs test: the text of a user-dirs file, and the folder expected from it
// when the home folder is /home/lea.
struct UserDirsCase {
    const char* text;
    const char* folder;  // nullptr: the file sets none
};

// The rows pin down these rules. A commented-out line is skipped, and leading blanks and a CRLF
// ending are allowed. The last assignment wins. Backslash escapes a quote inside the quoted value,
// and $HOME alone counts. A value is refused if it is unquoted or its quote is never closed. It is
// also refused if it is relative or begins with $HOME but goes on with other letters, as in
// $HOMEWORK.
TEST(DesktopFolder, ReadsTheUserDirsFileAsTheShellWould) {
    const UserDirsCase cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", "/home/lea/Bureau"},
        {"# XDG_DESKTOP_DIR=\"$HOME/Old\"\n  XDG_DESKTOP_DIR=\"$HOME/Bureau\"\r\n",
         "/home/lea/Bureau"},
        {"XDG_DESKTOP_DIR=\"/srv/bureau commun\"\n", "/srv/bureau commun"},
        {"XDG_DESKTOP_DIR=\"$HOME/Mon \\\"bureau\\\"\"\n", "/home/lea/Mon \"bureau\""},
        {"XDG_DESKTOP_DIR=\"$HOME/A\"\nXDG_DESKTOP_DIR=\"$HOME/B\"\n", "/home/lea/B"},
        {"XDG_DESKTOP_DIR=\"$HOME\"\n", "/home/lea"},
        {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", nullptr},
        {"XDG_DESKTOP_DIR=\"Bureau\"\n", nullptr},       // relative: ignored
        {"XDG_DESKTOP_DIR=\"$HOMEWORK/x\"\n", nullptr},  // not $HOME
        {"XDG_DESKTOP_DIR=\"$HOME/never closed\n", nullptr},
        {"XDG_DESKTOP_DIR=$HOME/unquoted\n", nullptr},
        {"", nullptr},
    };
    for (const UserDirsCase& row : cases) {
        // A sentinel value, so every refused row also checks that the output is left untouched
        // rather than cleared.
        std::string folder = "(unchanged)";
        const bool found = DesktopFolderInUserDirs(row.text, "/home/lea", &folder);
        EXPECT_EQ(found, row.folder != nullptr) << row.text;
        EXPECT_EQ(folder, row.folder != nullptr ? row.folder : "(unchanged)") << row.text;
    }
}

class DesktopFolderEnvironment : public testing::Test {
protected:
    // Each of the three variables is saved as a value or as absent before it is overridden, so
    // that TearDown can restore or unset it exactly. HOME becomes the temporary folder, and
    // XDG_CONFIG_HOME its config subfolder, which does not exist yet. WEBBOOK_DESKTOP_DIR is
    // removed so the fallbacks are reached.
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* value = getenv(name);
            saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("HOME", home_.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_.path() / "config").c_str(), 1);
        unsetenv("WEBBOOK_DESKTOP_DIR");
    }
    void TearDown() override {
        for (std::size_t index = 0; index < std::size(kVariables); ++index) {
            if (saved_[index]) {
                setenv(kVariables[index], saved_[index]->c_str(), 1);
            } else {
                unsetenv(kVariables[index]);
            }
        }
    }

    // Fails the test and prints the reason when DesktopFolder reports failure; the returned folder
    // is then whatever DesktopFolder left in it.
    static std::string Desktop() {
        std::string folder;
        std::string reason;
        EXPECT_TRUE(DesktopFolder(&folder, &reason)) << reason;
        return folder;
    }

    static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "WEBBOOK_DESKTOP_DIR"};
    std::vector<std::optional<std::string>> saved_;
    TemporaryFolder home_;
};

// The steps run in this order because each adds a higher-priority source while the lower ones
// stay. First, with no config folder, ~/Desktop is used. Then the user-dirs file applies. Last,
// the variable wins even though the file is still there.
TEST_F(DesktopFolderEnvironment, TheVariableWinsThenTheUserDirsFileThenHomeDesktop) {
    EXPECT_EQ(Desktop(), (home_.path() / "Desktop").string());

    std::filesystem::create_directory(home_.path() / "config");
    WriteTextFile((home_.path() / "config" / "user-dirs.dirs").string(),
                  "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
    EXPECT_EQ(Desktop(), (home_.path() / "Bureau").string());

    setenv("WEBBOOK_DESKTOP_DIR", "/srv/bureau", 1);
    EXPECT_EQ(Desktop(), "/srv/bureau");
}

}  // namespace
