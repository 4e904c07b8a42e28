// The posix stand-in's whole-file replacement, shared by the hive store and the profile
// writer: what becomes of a temporary that a writer left, and of one a writer is busy with.
#include "platform/posix/files/file_replacement.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "platform/posix/files/file_io.h"
#include "platform/profile.h"
#include "tests/support/posix/failing_system_calls.h"
#include "tests/support/temporary_folder.h"

namespace {

using platform::posix_files::FileDescriptor;
using platform::posix_files::FileIdentity;
using platform::posix_files::FileReplacement;

mode_t CurrentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

class Replacement : public testing::Test {
protected:
    void SetUp() override { WriteTextFile(path_, "old"); }

    std::set<std::string> FolderContents() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    TemporaryFolder folder_;
    const std::string path_ = folder_.File("file");
    const std::string temporary_ = platform::posix_files::TemporaryPathFor(path_);
};

TEST_F(Replacement, ATemporaryNobodyHoldsIsTakenOver) {
    WriteTextFile(temporary_, "half a file from a writer that died");
    FileReplacement replacement(path_, 0600);
    ASSERT_EQ(replacement.error(), 0);
    ASSERT_EQ(replacement.Commit("new"), 0);
    EXPECT_EQ(ReadTextFile(path_), "new");
    EXPECT_EQ(FolderContents(), std::set<std::string>{"file"});
}

TEST_F(Replacement, AWriterWaitsForTheOneBusyWithTheTemporary) {
    FileReplacement first(path_, 0600);
    ASSERT_EQ(first.error(), 0);
    std::atomic<bool> secondClaimed{false};
    int secondResult = -1;
    std::thread second([&] {
        FileReplacement replacement(path_, 0600);
        secondClaimed = replacement.error() == 0;
        secondResult = replacement.Commit("second");
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(secondClaimed);
    EXPECT_EQ(first.Commit("first"), 0) << "the busy writer's temporary was taken from it";
    second.join();
    EXPECT_TRUE(secondClaimed);
    EXPECT_EQ(secondResult, 0);
    EXPECT_EQ(ReadTextFile(path_), "second");
    EXPECT_EQ(FolderContents(), std::set<std::string>{"file"});
}

TEST_F(Replacement, AnUncommittedReplacementLeavesTheOldFileAndNoTemporary) {
    {
        FileReplacement replacement(path_, 0600);
        ASSERT_EQ(replacement.error(), 0);
        ASSERT_EQ(write(replacement.descriptor(), "torn", 4), 4);
        EXPECT_FALSE(replacement.ReleaseFile().valid());
    }
    EXPECT_EQ(ReadTextFile(path_), "old");
    EXPECT_EQ(FolderContents(), std::set<std::string>{"file"});
}

TEST_F(Replacement, TheNewFileIsHandedOverWithItsStatus) {
    ASSERT_EQ(chmod(path_.c_str(), 0640), 0);
    FileReplacement replacement(path_, 0600);
    ASSERT_EQ(replacement.error(), 0);
    FileIdentity written;
    ASSERT_EQ(replacement.Commit("new", &written), 0);
    const FileDescriptor file = replacement.ReleaseFile();
    ASSERT_TRUE(file.valid());
    struct stat named {};
    ASSERT_EQ(stat(path_.c_str(), &named), 0);
    EXPECT_EQ(written.inode, named.st_ino);
    EXPECT_EQ(written.size, 3);
    EXPECT_EQ(named.st_mode & 0777, 0640u) << "the old file's permission bits are kept";
    // Not locked any more: another writer may lock the file it now names.
    EXPECT_EQ(flock(file.get(), LOCK_EX | LOCK_NB), 0);
}

// Writers leave only regular files: a link, a FIFO or a folder at the temporary's name is
// neither followed nor removed, the write fails, and its words name the temporary.
TEST_F(Replacement, WhatIsNoWritersAtTheTemporarysNameIsLeftAndNamed) {
    const std::string victim = folder_.File("victim");
    WriteTextFile(victim, "keep me");
    const std::function<void()> makers[] = {
        [&] { std::filesystem::create_symlink(victim, temporary_); },
        [&] { ASSERT_EQ(mkfifo(temporary_.c_str(), 0600), 0); },
        [&] { std::filesystem::create_directory(temporary_); },
    };
    for (const auto& make : makers) {
        make();
        struct stat before {};
        ASSERT_EQ(lstat(temporary_.c_str(), &before), 0);
        {
            FileReplacement replacement(path_, 0600);
            EXPECT_EQ(replacement.error(), EISDIR);
            EXPECT_EQ(replacement.ErrorText(replacement.error()),
                      "its temporary file " + temporary_ + " is in the way (not a regular file)");
            EXPECT_NE(replacement.Commit("new"), 0);
        }
        struct stat after {};
        ASSERT_EQ(lstat(temporary_.c_str(), &after), 0) << "removed";
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(ReadTextFile(victim), "keep me");
        EXPECT_EQ(ReadTextFile(path_), "old");
        std::filesystem::remove(temporary_);
    }
}

// Root replacing another user's file gives the new file back to that user and keeps the
// set-id bits, which a change of owner would otherwise clear.
TEST(ExistingFileOfAnotherUser, KeepsItsOwnerAndItsSetIdBits) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make another user's file";
    constexpr uid_t kOwner = 4242;
    constexpr gid_t kGroup = 4343;
    for (const mode_t mode : {02775u, 04755u, 06770u, 0640u}) {
        SCOPED_TRACE(mode);
        const TemporaryFolder folder;
        const std::string path = folder.File("file");
        WriteTextFile(path, "old");
        ASSERT_EQ(chown(path.c_str(), kOwner, kGroup), 0);
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        {
            FileReplacement replacement(path, 0600);
            ASSERT_EQ(replacement.Commit("new"), 0);
        }
        struct stat after {};
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        EXPECT_EQ(ReadTextFile(path), "new");
        EXPECT_EQ(after.st_uid, kOwner);
        EXPECT_EQ(after.st_gid, kGroup);
        EXPECT_EQ(after.st_mode & 07777, mode);
    }
}

// A file rewritten in place while it is read is read again, never handed over as part old
// and part new.
TEST(WholeFileRead, AFileChangedInPlaceMeanwhileIsReadAgain) {
    const TemporaryFolder folder;
    const std::string path = folder.File("file");
    // Two reads' worth, so the change falls between them.
    const std::string before(100000, 'a');
    const std::string after(100000, 'b');
    WriteTextFile(path, before);
    platform::posix_files::WholeFile read;
    {
        FailingSystemCalls calls;
        calls.Before(SystemCall::kRead, 2, [&] {
            const int writer = open(path.c_str(), O_WRONLY);
            ASSERT_GE(writer, 0);
            ASSERT_EQ(pwrite(writer, after.data(), after.size(), 0),
                      static_cast<ssize_t>(after.size()));
            // Another clock tick, so the change shows in the modification time.
            const timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
            futimens(writer, later);
            close(writer);
        });
        ASSERT_EQ(platform::posix_files::ReadWholeFile(path, &read), 0);
    }
    EXPECT_TRUE(read.bytes == after)
        << "read " << read.bytes.size() << " bytes, "
        << std::count(read.bytes.begin(), read.bytes.end(), 'a') << " of them old";
}

TEST(NewFile, TakesThePermissionBitsAskedForLessTheUmask) {
    const TemporaryFolder folder;
    const std::string path = folder.File("new");
    FileReplacement replacement(path, 0640);
    ASSERT_EQ(replacement.Commit("new"), 0);
    struct stat named {};
    ASSERT_EQ(stat(path.c_str(), &named), 0);
    EXPECT_EQ(named.st_mode & 0777, 0640u & ~CurrentUmask());
}

// What an existing file lets a writer do: a file the user may write is replaced and keeps
// its permission bits; one without a write permission bit, or that is no regular file,
// is left as it is, for root too.
struct ExistingFileCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    int error;  // of the claim; 0: replaced
};

void PrintTo(const ExistingFileCase& row, std::ostream* output) { *output << row.name; }

class ExistingFile : public testing::TestWithParam<ExistingFileCase> {};

TEST_P(ExistingFile, IsReplacedOnlyWhenTheUserMayWriteIt) {
    const ExistingFileCase& row = GetParam();
    const TemporaryFolder folder;
    const std::string path = folder.File("file");
    row.make(path);
    struct stat before {};
    ASSERT_EQ(lstat(path.c_str(), &before), 0);
    {
        FileReplacement replacement(path, 0666);
        EXPECT_EQ(replacement.error(), row.error) << std::strerror(replacement.error());
        EXPECT_EQ(replacement.Commit("new") == 0, row.error == 0);
    }
    struct stat after {};
    ASSERT_EQ(lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (row.error == 0) {
        EXPECT_EQ(ReadTextFile(path), "new");
    } else {
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    }
    std::size_t names = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        (void)entry;
        ++names;
    }
    EXPECT_EQ(names, 1u) << "a temporary was left";
}

void MakeFileWithMode(const std::string& path, mode_t mode) {
    WriteTextFile(path, "old");
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ExistingFile,
    testing::Values(
        ExistingFileCase{"Private", [](const std::string& path) { MakeFileWithMode(path, 0600); },
                         0},
        ExistingFileCase{"GroupReadable",
                         [](const std::string& path) { MakeFileWithMode(path, 0640); }, 0},
        ExistingFileCase{"WriteOnly", [](const std::string& path) { MakeFileWithMode(path, 0200); },
                         0},
        ExistingFileCase{"ReadOnly", [](const std::string& path) { MakeFileWithMode(path, 0444); },
                         EACCES},
        ExistingFileCase{"NoPermissionAtAll",
                         [](const std::string& path) { MakeFileWithMode(path, 0); }, EACCES},
        ExistingFileCase{"Fifo", [](const std::string& path) { mkfifo(path.c_str(), 0666); },
                         EISDIR},
        ExistingFileCase{"Folder",
                         [](const std::string& path) { std::filesystem::create_directory(path); },
                         EISDIR}),
    [](const testing::TestParamInfo<ExistingFileCase>& row) { return row.param.name; });

// Any name the file system allows can be replaced, however little room it leaves for the
// temporary's name, and a temporary a writer left under it is still taken over.
class LongName : public testing::TestWithParam<std::size_t> {};

TEST_P(LongName, IsReplacedAndItsLeftoverTakenOver) {
    const TemporaryFolder folder;
    const std::string path = folder.File(std::string(GetParam(), 'n'));
    WriteTextFile(path, "old");
    const std::string temporary = platform::posix_files::TemporaryPathFor(path);
    EXPECT_LE(std::filesystem::path(temporary).filename().string().size(), 255u);
    WriteTextFile(temporary, "half a file from a writer that died");
    ASSERT_TRUE(std::filesystem::exists(temporary));
    {
        FileReplacement replacement(path, 0600);
        ASSERT_EQ(replacement.error(), 0) << std::strerror(replacement.error());
        ASSERT_EQ(replacement.Commit("new"), 0);
    }
    EXPECT_EQ(ReadTextFile(path), "new");
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongName, testing::Values(242u, 243u, 248u, 255u));

TEST(TemporaryPath, TellsApartLongNamesThatBeginAlike) {
    const std::string beginning(250, 'n');
    EXPECT_NE(platform::posix_files::TemporaryPathFor("/f/" + beginning + "a"),
              platform::posix_files::TemporaryPathFor("/f/" + beginning + "b"));
}

}  // namespace

namespace {

// A link planted at a profile file after its path was checked, before the write's turn
// came: the write neither reads the file it leads to nor takes its permissions.
TEST(ProfileWriteRace, NeverReadsThroughALinkPlantedAfterTheCheck) {
    const TemporaryFolder folder;
    const std::string secret = folder.File("secret");
    WriteTextFile(secret, "[cle]\nsecret=mot de passe\n");
    ASSERT_EQ(chmod(secret.c_str(), 0640), 0);
    const std::string report = folder.File("rapport.ini");
    {
        FailingSystemCalls calls;
        // The second open claims the temporary, after the path was resolved.
        calls.Before(SystemCall::kOpen, 2, [&] {
            ASSERT_EQ(symlink(secret.c_str(), report.c_str()), 0);
        });
        platform::WriteProfileEntry("Report", "Status", "0", report.c_str());
    }
    struct stat status {};
    ASSERT_EQ(lstat(report.c_str(), &status), 0);
    if (S_ISREG(status.st_mode)) {
        EXPECT_EQ(ReadTextFile(report).find("mot de passe"), std::string::npos);
        EXPECT_NE(status.st_mode & 07777, 0640u);
    }
    EXPECT_EQ(ReadTextFile(secret), "[cle]\nsecret=mot de passe\n");
}

}  // namespace
