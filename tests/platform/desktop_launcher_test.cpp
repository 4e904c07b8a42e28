// The Linux launcher beside each shortcut, as Linux desktops read it: desktop-file-validate
// finds no error, and gio launch hands exactly the target to xdg-open, whatever the name
// and paths hold. The shell link object makes it (shell_link_object_test.cpp).
#include "platform/posix/shell/desktop_launcher.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "tests/support/posix/desktop_readers.h"
#include "tests/support/temporary_folder.h"

namespace {

using platform::posix_shell_link::LauncherContents;
using platform::posix_shell_link::WriteLauncher;

struct LauncherCase {
    const char* label;
    std::string name;  // also the target's and the icon's file name
};

std::ostream& operator<<(std::ostream& out, const LauncherCase& row) { return out << row.label; }

class LauncherReading : public testing::TestWithParam<LauncherCase> {};

TEST_P(LauncherReading, PassesTheValidatorAndOpensExactlyTheTarget) {
    const LauncherCase& row = GetParam();
    TemporaryFolder folder;
    std::filesystem::create_directory(folder.path() / row.name);
    const std::string target = (folder.path() / row.name / (row.name + ".html")).string();
    const std::string icon = (folder.path() / row.name / (row.name + ".ico")).string();
    const std::string launcher = folder.File("livre.desktop");

    ASSERT_EQ(WriteLauncher(launcher, LauncherContents{row.name, target, icon}), 0);

    EXPECT_EQ(LauncherErrors(launcher), "") << ReadTextFile(launcher);
    const auto opened = OpenedByGioLaunch(launcher);
    ASSERT_TRUE(opened.has_value()) << ReadTextFile(launcher);
    EXPECT_EQ(opened->argumentCount, 1);
    EXPECT_EQ(opened->argument, target) << ReadTextFile(launcher);

    // The name as GLib reads it back: handed to the opener in place of the target.
    const std::string named = folder.File("nom.desktop");
    std::filesystem::copy_file(launcher, named);
    ASSERT_EQ(
        std::system(
            ("desktop-file-edit --set-key=Exec --set-value='xdg-open %c' '" + named + "'").c_str()),
        0);
    const auto shown = OpenedByGioLaunch(named);
    ASSERT_TRUE(shown.has_value()) << ReadTextFile(named);
    EXPECT_EQ(shown->argument, row.name) << ReadTextFile(launcher);
}

INSTANTIATE_TEST_SUITE_P(
    Names, LauncherReading,
    testing::Values(LauncherCase{"blanks", " Mon  livre "},
                    LauncherCase{"double_quote", "le \"livre\""},
                    LauncherCase{"single_quote", "l'été"}, LauncherCase{"percent", "100% %f %%u"},
                    LauncherCase{"backslash", "a\\b\\\\c\\"},
                    LauncherCase{"dollar", "$HOME ${x} $"}, LauncherCase{"backtick", "`id` $(id)"},
                    LauncherCase{"non_ascii", "Encyclopédie"},
                    LauncherCase{"shell_characters", "a;b|c&d<e>f*g?h#i~j(k)l=m"},
                    LauncherCase{"everything", " Encyclopédie \"du\" jardin l'été 100% \\ $HOME "}),
    [](const testing::TestParamInfo<LauncherCase>& row) { return std::string(row.param.label); });

// A control character other than tab, line feed and carriage return, DEL included, has no
// escape: no launcher is made, whichever value holds it.
TEST(Launcher, AControlCharacterNoLauncherCanHoldIsRefused) {
    TemporaryFolder folder;
    const std::string launcher = folder.File("livre.desktop");
    const std::string target = folder.File("a.html");
    for (const char* bad : {"a\x01z", "a\x7Fz", "\x1B"}) {
        for (const LauncherContents& contents :
             {LauncherContents{bad, target, ""}, LauncherContents{"livre", target + bad, ""},
              LauncherContents{"livre", target, folder.File(bad)}}) {
            EXPECT_EQ(WriteLauncher(launcher, contents), EILSEQ);
            EXPECT_FALSE(std::filesystem::exists(launcher));
        }
    }
}

// No icon gives no Icon key, rather than an empty one that names no icon.
TEST(Launcher, WithoutAnIconHasNoIconKey) {
    TemporaryFolder folder;
    const std::string launcher = folder.File("livre.desktop");
    ASSERT_EQ(WriteLauncher(launcher, LauncherContents{"livre", folder.File("a.html"), ""}), 0);
    const std::string text = ReadTextFile(launcher);
    EXPECT_EQ(text.find("Icon"), std::string::npos) << text;
    EXPECT_EQ(LauncherErrors(launcher), "");
}

}  // namespace
