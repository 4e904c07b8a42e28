// The Linux launcher beside each shortcut, as Linux desktops read it: desktop-file-validate
// finds no error, and gio launch hands exactly the target to xdg-open, whatever the name
// and paths hold.
#include "platform/posix/shell/desktop_launcher.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/com.h"
#include "platform/shell_link.h"
#include "platform/text_conversion.h"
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

TEST(Launcher, AControlCharacterNoLauncherCanHoldIsRefused) {
    TemporaryFolder folder;
    const std::string launcher = folder.File("livre.desktop");
    EXPECT_EQ(WriteLauncher(launcher, LauncherContents{"a\x01z", folder.File("a.html"), ""}),
              EILSEQ);
    EXPECT_FALSE(std::filesystem::exists(launcher));
}

class ShellLinkLauncherTest : public testing::Test {
protected:
    void SetUp() override {
        platform::InitializeCom();
        ASSERT_EQ(platform::CreateComObject(platform::kShellLinkClassId, platform::kInProcessServer,
                                            platform::kShellLinkInterfaceId, link_.Receive()),
                  platform::kOk);
        ASSERT_EQ(link_->QueryInterface(platform::kPersistFileInterfaceId, file_.Receive()),
                  platform::kOk);
    }
    void TearDown() override {
        file_.Reset();
        link_.Reset();
        platform::UninitializeCom();
    }

    platform::HResult Save(const std::string& path) {
        std::u16string wide;
        EXPECT_TRUE(platform::AnsiToWide(path.c_str(), &wide));
        return file_->Save(wide.c_str(), 1);
    }

    TemporaryFolder folder_;
    platform::ComPointer<platform::ShellLink> link_;
    platform::ComPointer<platform::PersistFile> file_;
};

TEST_F(ShellLinkLauncherTest, EachShortcutGetsAnExecutableLauncherOfItsName) {
    const std::string target = folder_.File("index.html");
    link_->SetPath(target.c_str());
    link_->SetIconLocation(folder_.File("livre.ico").c_str(), 0);

    ASSERT_EQ(Save(folder_.File("Mon livre (0).lnk")), platform::kOk);

    const std::string launcher = folder_.File("Mon livre (0).desktop");
    struct stat status;
    ASSERT_EQ(stat(launcher.c_str(), &status), 0);
    EXPECT_NE(status.st_mode & S_IXUSR, 0u);
    EXPECT_NE(ReadTextFile(launcher).find("\nName=Mon livre (0)\n"), std::string::npos);
    EXPECT_NE(ReadTextFile(launcher).find("\nIcon=" + folder_.File("livre.ico") + "\n"),
              std::string::npos);
    EXPECT_EQ(LauncherErrors(launcher), "");
}

TEST_F(ShellLinkLauncherTest, ANameWhoseLauncherExistsIsTakenAndLeftAsItWas) {
    const std::string launcher = folder_.File("livre Web.desktop");
    WriteTextFile(launcher, "le lanceur de quelqu'un");
    link_->SetPath(folder_.File("index.html").c_str());

    EXPECT_EQ(Save(folder_.File("livre Web.lnk")), platform::kFileExistsStatus);
    EXPECT_FALSE(std::filesystem::exists(folder_.File("livre Web.lnk")));
    EXPECT_EQ(ReadTextFile(launcher), "le lanceur de quelqu'un");
}

TEST_F(ShellLinkLauncherTest, ALauncherThatCannotBeMadeIsSaidAndTheShortcutStays) {
    link_->SetPath(folder_.File("a\x01z.html").c_str());

    testing::internal::CaptureStderr();
    EXPECT_EQ(Save(folder_.File("livre Web.lnk")), platform::kOk);
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(std::filesystem::exists(folder_.File("livre Web.lnk")));
    EXPECT_FALSE(std::filesystem::exists(folder_.File("livre Web.desktop")));
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("livre Web.desktop"), std::string::npos) << said;
}

}  // namespace
