// The posix stand-in's whole-file replacement, shared by the hive store and the profile
// writer: what becomes of a temporary that a writer left, and of one a writer is busy with.
#include "platform/posix/files/file_replacement.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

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
    FileReplacement replacement(path_, 0640);
    ASSERT_EQ(replacement.error(), 0);
    FileIdentity written;
    ASSERT_EQ(replacement.Commit("new", &written), 0);
    const FileDescriptor file = replacement.ReleaseFile();
    ASSERT_TRUE(file.valid());
    struct stat named {};
    ASSERT_EQ(stat(path_.c_str(), &named), 0);
    EXPECT_EQ(written.inode, named.st_ino);
    EXPECT_EQ(written.size, 3);
    EXPECT_EQ(named.st_mode & 0777, 0640u & ~CurrentUmask());
    // Not locked any more: another writer may lock the file it now names.
    EXPECT_EQ(flock(file.get(), LOCK_EX | LOCK_NB), 0);
}

// Writers leave only regular files: a link at the temporary's name is neither followed
// nor removed, and the write fails.
TEST_F(Replacement, ALinkAtTheTemporarysNameIsNotFollowed) {
    const std::string victim = folder_.File("victim");
    WriteTextFile(victim, "keep me");
    std::filesystem::create_symlink(victim, temporary_);
    {
        FileReplacement replacement(path_, 0600);
        EXPECT_NE(replacement.error(), 0);
        EXPECT_NE(replacement.Commit("new"), 0);
    }
    EXPECT_EQ(ReadTextFile(victim), "keep me");
    EXPECT_EQ(ReadTextFile(path_), "old");
    EXPECT_TRUE(std::filesystem::is_symlink(temporary_));
}

}  // namespace
