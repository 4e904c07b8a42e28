// The Linux shell link object: where it departs from the Windows shell, it never replaces a
// file, so a name that another process takes after the caller looked stays theirs; and it
// makes a Linux desktop launcher beside each shortcut, under the same name.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/com.h"
#include "platform/shell_link.h"
#include "platform/text_conversion.h"
#include "tests/support/link_reader.h"
#include "tests/support/posix/desktop_readers.h"
#include "tests/support/posix/failing_system_calls.h"
#include "tests/support/temporary_folder.h"

namespace {

using platform::ComPointer;
using platform::PersistFile;
using platform::ShellLink;

class ShellLinkObjectTest : public testing::Test {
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
    ComPointer<ShellLink> link_;
    ComPointer<PersistFile> file_;
};

TEST_F(ShellLinkObjectTest, ANameTakenMeanwhileIsReportedAndLeftAsItWas) {
    const std::string path = folder_.File("livre Web.lnk");
    WriteTextFile(path, "pris");
    link_->SetPath(folder_.File("index.html").c_str());

    EXPECT_EQ(Save(path), platform::kFileExistsStatus);
    EXPECT_EQ(ReadTextFile(path), "pris");
}

TEST_F(ShellLinkObjectTest, WritesWhatTheProgramSetAndReportsWhyAFileCannotBeMade) {
    const std::string target = folder_.File("index.html");
    const std::string icon = folder_.File("livre.ico");
    link_->SetPath(target.c_str());
    link_->SetIconLocation(icon.c_str(), 0);
    // The program's paths join with a backslash, which names a folder here.
    EXPECT_EQ(Save(folder_.path().string() + "\\livre Web.lnk"), platform::kOk);
    const LinkReading reading = ReadLinkWithLnkinfo(folder_.File("livre Web.lnk"));
    EXPECT_EQ(reading.localPath, target) << reading.output;
    EXPECT_EQ(reading.iconLocation, icon) << reading.output;

    const platform::HResult kPathNotFound = static_cast<platform::HResult>(0x80070003);
    EXPECT_EQ(Save(folder_.File("absent/livre Web.lnk")), kPathNotFound);
}

// A relative path would name nothing once the shortcut is opened from elsewhere, and one
// beginning with "-" would be taken for an option: made full, as the Windows shell does.
TEST_F(ShellLinkObjectTest, RelativePathsAreMadeFullAgainstTheWorkingFolder) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    link_->SetPath("-livre\\index.html");
    link_->SetIconLocation("-livre/livre.ico", 0);
    const platform::HResult saved = Save(folder_.File("Livre.lnk"));
    std::filesystem::current_path(before);
    ASSERT_EQ(saved, platform::kOk);

    const std::string target = folder_.File("-livre/index.html");
    const std::string icon = folder_.File("-livre/livre.ico");
    const LinkReading reading = ReadLinkWithLnkinfo(folder_.File("Livre.lnk"));
    EXPECT_EQ(reading.localPath, target) << reading.output;
    EXPECT_EQ(reading.iconLocation, icon) << reading.output;
    const std::string launcher = ReadTextFile(folder_.File("Livre.desktop"));
    EXPECT_NE(launcher.find("\nExec=xdg-open \"" + target + "\"\n"), std::string::npos) << launcher;
    EXPECT_NE(launcher.find("\nIcon=" + icon + "\n"), std::string::npos) << launcher;
}

TEST_F(ShellLinkObjectTest, RefusesATargetTheCodePageCannotHold) {
    EXPECT_TRUE(platform::Failed(link_->SetPath("/tmp/\xFF.html")));
    EXPECT_TRUE(platform::Failed(link_->SetPath(std::string(260, 'a').c_str())));
}

TEST_F(ShellLinkObjectTest, EachShortcutGetsAnExecutableLauncherOfItsName) {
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

TEST_F(ShellLinkObjectTest, ANameWhoseLauncherExistsIsTakenAndLeftAsItWas) {
    const std::string launcher = folder_.File("livre Web.desktop");
    WriteTextFile(launcher, "le lanceur de quelqu'un");
    link_->SetPath(folder_.File("index.html").c_str());

    EXPECT_EQ(Save(folder_.File("livre Web.lnk")), platform::kFileExistsStatus);
    EXPECT_FALSE(std::filesystem::exists(folder_.File("livre Web.lnk")));
    EXPECT_EQ(ReadTextFile(launcher), "le lanceur de quelqu'un");
}

// A launcher made by another process between the look and the save: the pair is given
// up as taken, so the caller tries the next name, and no shortcut stays without it.
TEST_F(ShellLinkObjectTest, ALauncherMadeMeanwhileGivesThePairUpAsTaken) {
    const std::string launcher = folder_.File("livre Web.desktop");
    link_->SetPath(folder_.File("index.html").c_str());
    platform::HResult status = platform::kOk;
    {
        FailingSystemCalls calls;
        calls.Before(SystemCall::kOpen, 1, [&] { WriteTextFile(launcher, "le leur"); });
        status = Save(folder_.File("livre Web.lnk"));
    }
    EXPECT_EQ(status, platform::kFileExistsStatus);
    EXPECT_FALSE(std::filesystem::exists(folder_.File("livre Web.lnk")));
    EXPECT_EQ(ReadTextFile(launcher), "le leur");
}

// A write that fails part way, as on a full disk, leaves no shortcut behind, empty or cut.
TEST_F(ShellLinkObjectTest, AShortcutThatCannotBeWrittenWholeIsNotLeft) {
    link_->SetPath(folder_.File("index.html").c_str());
    platform::HResult status = platform::kOk;
    {
        FailingSystemCalls calls;
        calls.Fail(SystemCall::kWrite, 1, ENOSPC, true);
        status = Save(folder_.File("livre Web.lnk"));
    }
    EXPECT_TRUE(platform::Failed(status));
    EXPECT_EQ(FileNames(folder_.path()), std::vector<std::string>{});
}

TEST_F(ShellLinkObjectTest, ALauncherThatCannotBeMadeIsSaidAndTheShortcutStays) {
    link_->SetPath(folder_.File("a\x01z.html").c_str());

    testing::internal::CaptureStderr();
    EXPECT_EQ(Save(folder_.File("livre Web.lnk")), platform::kOk);
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(std::filesystem::exists(folder_.File("livre Web.lnk")));
    EXPECT_FALSE(std::filesystem::exists(folder_.File("livre Web.desktop")));
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("livre Web.desktop"), std::string::npos) << said;
}

// What removal reads back through a second object: the target the first one saved, the
// one lnkinfo reads too; a file that is no shell link fails to load, as the shell's does.
TEST_F(ShellLinkObjectTest, ASavedLinkLoadsWithItsTargetAndAnyOtherFileFails) {
    const std::vector<std::string> targets = {folder_.File("index.html"),
                                              folder_.File("Livres d'été/l'index 100%.html")};
    int made = 0;
    for (const std::string& target : targets) {
        const std::string path = folder_.File("livre " + std::to_string(made++) + ".lnk");
        ASSERT_EQ(link_->SetPath(target.c_str()), platform::kOk);
        ASSERT_EQ(Save(path), platform::kOk);

        ComPointer<ShellLink> reader;
        ComPointer<PersistFile> readerFile;
        ASSERT_EQ(platform::CreateComObject(platform::kShellLinkClassId, platform::kInProcessServer,
                                            platform::kShellLinkInterfaceId, reader.Receive()),
                  platform::kOk);
        ASSERT_EQ(reader->QueryInterface(platform::kPersistFileInterfaceId, readerFile.Receive()),
                  platform::kOk);
        std::u16string wide;
        ASSERT_TRUE(platform::AnsiToWide(path.c_str(), &wide));
        ASSERT_EQ(readerFile->Load(wide.c_str(), 0), platform::kOk);
        char read[260] = "";
        EXPECT_EQ(reader->GetPath(read, sizeof read, nullptr, 0), platform::kOk);
        EXPECT_EQ(std::string(read), target);
        EXPECT_EQ(ReadLinkWithLnkinfo(path).localPath, target);
    }

    const std::string notALink = folder_.File("notes.lnk");
    WriteTextFile(notALink, std::string(200, 'x'));
    std::u16string wide;
    ASSERT_TRUE(platform::AnsiToWide(notALink.c_str(), &wide));
    EXPECT_TRUE(platform::Failed(file_->Load(wide.c_str(), 0)));
}

}  // namespace
