// The posix layer's own duties, which Wine cannot serve as reference for: reusing a
// parse while the file is unchanged, and never leaving a torn or lost file behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/profile/profile_file.h"
#include "platform/profile.h"
#include "tests/support/posix/failing_system_calls.h"
#include "tests/support/temporary_folder.h"

namespace {

std::string ReadValue(const std::string& path, const std::string& section = "s",
                      const std::string& key = "k") {
    char buffer[256];
    platform::ReadProfileString(section.c_str(), key.c_str(), "(none)", buffer, sizeof buffer,
                                path.c_str());
    return buffer;
}

struct stat Status(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status;
}

void SetModified(const std::string& path, const timespec& modified) {
    const timespec times[2] = {modified, modified};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::set<std::string> FolderContents(const TemporaryFolder& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The parse is keyed by device, inode, size and modification time: once the file system's
// clock is past them, a change that keeps all four is not seen (which shows the parse was
// reused), a change of any one is.
struct ChangeCase {
    const char* name;
    const char* newContent;
    bool newInode;
    long nanosecondStep;
    const char* expected;
};

void PrintTo(const ChangeCase& change, std::ostream* out) { *out << change.name; }

class ProfileParseReuse : public testing::TestWithParam<ChangeCase> {};

TEST_P(ProfileParseReuse, ReparsesOnlyWhenTheFileChanged) {
    const ChangeCase& change = GetParam();
    TemporaryFolder folder;
    const std::string path = folder.File("p.ini");
    WriteTextFile(path, "[s]\r\nk=old\r\n");
    // A minute back, so that the status changed after it and the key is settled; room to
    // step within the same second.
    timespec modified = Status(path).st_mtim;
    modified.tv_sec -= 60;
    modified.tv_nsec = 500000000;
    SetModified(path, modified);
    if (change.nanosecondStep != 0 && Status(path).st_mtim.tv_nsec != modified.tv_nsec) {
        GTEST_SKIP() << "the file system keeps no nanoseconds";
    }
    ASSERT_EQ(ReadValue(path), "old");

    if (change.newInode) {
        const std::string replacement = folder.File("replacement.ini");
        WriteTextFile(replacement, change.newContent);
        ASSERT_EQ(std::rename(replacement.c_str(), path.c_str()), 0);
    } else {
        WriteTextFile(path, change.newContent);  // same inode
    }
    modified.tv_nsec += change.nanosecondStep;
    SetModified(path, modified);

    EXPECT_EQ(ReadValue(path), change.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ProfileParseReuse,
    testing::Values(ChangeCase{"nothing_the_key_sees", "[s]\r\nk=new\r\n", false, 0, "old"},
                    ChangeCase{"nanoseconds_only", "[s]\r\nk=new\r\n", false, 1, "new"},
                    ChangeCase{"size_only", "[s]\r\nk=longer\r\n", false, 0, "longer"},
                    ChangeCase{"inode_only", "[s]\r\nk=new\r\n", true, 0, "new"}),
    [](const testing::TestParamInfo<ChangeCase>& param) { return std::string(param.param.name); });

// Where times are kept in whole seconds, a write in place within the second of the last
// one keeps all four; the parse of a file so fresh is never kept.
TEST(ProfileParseReuse, NotForAFileWrittenWithinTheClocksTick) {
    FailingSystemCalls calls;
    calls.KeepTimesInWholeSeconds();
    TemporaryFolder folder;
    bool withinASecond = false;
    for (int attempt = 0; attempt < 3 && !withinASecond; ++attempt) {
        const std::string path = folder.File("p" + std::to_string(attempt) + ".ini");
        // Both writes early in one second, past the lag of the coarse clock that files read.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::this_thread::sleep_for(std::chrono::nanoseconds(1000000000 - now.tv_nsec + 20000000));
        clock_gettime(CLOCK_REALTIME, &now);
        WriteTextFile(path, "[s]\r\nk=old\r\n");
        EXPECT_EQ(ReadValue(path), "old");
        WriteTextFile(path, "[s]\r\nk=new\r\n");  // same inode, same size
        withinASecond = Status(path).st_mtim.tv_sec == now.tv_sec;
        EXPECT_EQ(ReadValue(path), "new");
    }
    EXPECT_TRUE(withinASecond) << "no try wrote twice within one second";
}

TEST(ProfileParseReuse, EachOfManyFilesKeepsItsOwnParse) {
    TemporaryFolder folder;
    std::vector<std::string> paths;
    for (int index = 0; index < 9; ++index) {
        paths.push_back(folder.File("f" + std::to_string(index) + ".ini"));
        WriteTextFile(paths.back(), "[s]\r\nk=" + std::to_string(index) + "\r\n");
    }
    for (int round = 0; round < 3; ++round) {
        for (std::size_t index = 0; index < paths.size(); ++index) {
            EXPECT_EQ(ReadValue(paths[index]), std::to_string(index));
        }
    }
}

TEST(ProfileParseReuse, ReadAfterWriteSeesTheWrite) {
    TemporaryFolder folder;
    const std::string path = folder.File("p.ini");
    WriteTextFile(path, "[s]\r\nk=old\r\n");
    ASSERT_EQ(ReadValue(path), "old");
    ASSERT_TRUE(platform::WriteProfileEntry("s", "k", "new", path.c_str()));
    EXPECT_EQ(ReadValue(path), "new");
}

TEST(ProfileFileReplacement, KeepsPermissionBitsAndLeavesNoTemporaryFile) {
    TemporaryFolder folder;
    const std::string path = folder.File("p.ini");
    WriteTextFile(path, "[s]\r\nk=1\r\n");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const ino_t oldInode = Status(path).st_ino;

    ASSERT_TRUE(platform::WriteProfileEntry("s", "k", "2", path.c_str()));

    EXPECT_EQ(Status(path).st_mode & 07777, 0640u);
    EXPECT_NE(Status(path).st_ino, oldInode) << "written in place, not replaced";
    EXPECT_EQ(FolderContents(folder), std::set<std::string>{"p.ini"});
}

TEST(ProfileFileReplacement, NewFileTakesTheUmask) {
    TemporaryFolder folder;
    const std::string path = folder.File("new.ini");
    const mode_t mask = umask(027);
    const bool written = platform::WriteProfileEntry("s", "k", "1", path.c_str());
    umask(mask);
    ASSERT_TRUE(written);
    EXPECT_EQ(Status(path).st_mode & 07777, 0640u);
}

TEST(ProfileFileReplacement, WritesThroughASymbolicLink) {
    TemporaryFolder folder;
    const std::string target = folder.File("target.ini");
    const std::string link = folder.File("link.ini");
    WriteTextFile(target, "[s]\r\nk=1\r\n");
    std::filesystem::create_symlink(target, link);

    ASSERT_TRUE(platform::WriteProfileEntry("s", "k", "2", link.c_str()));

    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadTextFile(target), "[s]\r\nk=2\r\n");
    EXPECT_EQ(FolderContents(folder), (std::set<std::string>{"link.ini", "target.ini"}));
}

TEST(ProfileFileReplacement, UnchangedTextIsNotRewritten) {
    TemporaryFolder folder;
    const std::string path = folder.File("p.ini");
    WriteTextFile(path, "[s]\r\nk=1\r\n");
    const ino_t inode = Status(path).st_ino;
    ASSERT_TRUE(platform::WriteProfileEntry("S", "K", "1", path.c_str()));
    EXPECT_EQ(Status(path).st_ino, inode);
}

// Writers take turns from reading the file to putting the new one in place, so each
// change is made to the file that the writer before left: what each writer reads back
// at once is its own value, and at the end every value of every writer is there.
TEST(ProfileWriters, ManyAtOnceOnOneFileLoseNothing) {
    TemporaryFolder folder;
    const std::string path = folder.File("p.ini");
    constexpr int kWriters = 8;
    constexpr int kWrites = 300;
    std::atomic<int> failedWrites{0};
    std::atomic<int> wrongReadBacks{0};
    std::vector<std::thread> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        writers.emplace_back([&, writer] {
            const std::string section = "w" + std::to_string(writer);
            for (int write = 0; write < kWrites; ++write) {
                const std::string key = "k" + std::to_string(write);
                const std::string value = std::to_string(writer * 1000 + write);
                if (!platform::WriteProfileEntry(section.c_str(), key.c_str(), value.c_str(),
                                                 path.c_str())) {
                    ++failedWrites;
                } else if (ReadValue(path, section, key) != value) {
                    ++wrongReadBacks;
                }
            }
        });
    }
    for (std::thread& writer : writers) writer.join();

    EXPECT_EQ(failedWrites, 0);
    EXPECT_EQ(wrongReadBacks, 0);
    int lost = 0;
    for (int writer = 0; writer < kWriters; ++writer) {
        for (int write = 0; write < kWrites; ++write) {
            const std::string value = std::to_string(writer * 1000 + write);
            if (ReadValue(path, "w" + std::to_string(writer), "k" + std::to_string(write)) !=
                value) {
                ++lost;
            }
        }
    }
    EXPECT_EQ(lost, 0) << "of " << kWriters * kWrites << " writes";
    const std::string text = ReadTextFile(path);
    std::size_t lines = 0;
    for (const char character : text) lines += character == '\n';
    EXPECT_EQ(lines, static_cast<std::size_t>(kWriters + kWriters * kWrites))
        << "one header for each writer and one line for each write";
    EXPECT_EQ(FolderContents(folder), std::set<std::string>{"p.ini"});
}

// A writer that creates its temporary and is overtaken before it locks it: another writer
// takes the unlocked file for a dead writer's leftover, removes it and writes its own
// change. The first writer, once it holds its lock, finds that the name no longer names
// its file, and claims the temporary again rather than write into a file nobody will see.
TEST(ProfileWriters, AWriterOvertakenBeforeItLocksItsTemporaryClaimsItAgain) {
    TemporaryFolder folder;
    const std::string path = folder.File("p.ini");
    WriteTextFile(path, "[s]\r\nold=1\r\n");
    FailingSystemCalls calls;
    bool overtakerWrote = false;
    // The first write reads the file, creates its temporary (the second open of the
    // whole run) and then asks for its first lock.
    calls.Before(SystemCall::kLock, 1, [&] {
        overtakerWrote = platform::WriteProfileEntry("s", "second", "2", path.c_str());
    });

    EXPECT_TRUE(platform::WriteProfileEntry("s", "first", "1", path.c_str()));

    EXPECT_TRUE(overtakerWrote);
    EXPECT_EQ(ReadTextFile(path), "[s]\r\nold=1\r\nsecond=2\r\nfirst=1\r\n");
    EXPECT_EQ(FolderContents(folder), std::set<std::string>{"p.ini"});
}

// The reason of a failed write, as GetLastError would give it on Windows.
struct StatusCase {
    const char* name;
    std::string existing;  // the file's bytes before; empty for no file
    const char* pathInFolder;
    const char* key;
    const char* value;
    platform::posix_status::SystemError status;
};

void PrintTo(const StatusCase& row, std::ostream* out) { *out << row.name; }

class ProfileWriteStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(ProfileWriteStatus, NamesTheReason) {
    const StatusCase& row = GetParam();
    TemporaryFolder folder;
    const std::string path = folder.File("p.ini");
    if (!row.existing.empty()) WriteTextFile(path, row.existing);
    const std::string target = folder.File(row.pathInFolder);
    EXPECT_EQ(platform::posix_profile::WriteEntry("s", row.key, row.value, target.c_str()),
              row.status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWriteStatus,
    testing::Values(StatusCase{"written", "", "p.ini", "k", "1", platform::posix_status::kSuccess},
                    StatusCase{"line_break_in_a_value", "", "p.ini", "k", "1\n[t]",
                               platform::posix_status::kInvalidParameter},
                    StatusCase{"key_that_reads_as_a_section", "", "p.ini", "[k]", "1",
                               platform::posix_status::kInvalidParameter},
                    StatusCase{"folder_is_a_file", "[s]\r\n", "p.ini/q.ini", "k", "1",
                               platform::posix_status::kPathNotFound},
                    StatusCase{"folder_is_missing", "", "absent/q.ini", "k", "1",
                               platform::posix_status::kPathNotFound},
                    StatusCase{"utf16_file_and_a_value_not_utf8",
                               std::string("\xFF\xFE[\0s\0]\0", 8), "p.ini", "k", "\xE9",
                               platform::posix_status::kNoUnicodeTranslation}),
    [](const testing::TestParamInfo<StatusCase>& row) { return std::string(row.param.name); });

// Restores the file size limit and the signal it raises when a test ends.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// Tests may run as root, who may write anywhere; these failures do not depend on
// permissions.
TEST(ProfileFailedWrite, ParentIsAFile) {
    TemporaryFolder folder;
    const std::string file = folder.File("plain");
    WriteTextFile(file, "not a folder");
    EXPECT_FALSE(platform::WriteProfileEntry("s", "k", "1", (file + "/p.ini").c_str()));
    EXPECT_EQ(ReadTextFile(file), "not a folder");
    EXPECT_EQ(FolderContents(folder), std::set<std::string>{"plain"});
}

TEST(ProfileFailedWrite, PathIsAFolder) {
    TemporaryFolder folder;
    const std::string inner = folder.File("inner.ini");
    std::filesystem::create_directory(inner);
    EXPECT_FALSE(platform::WriteProfileEntry("s", "k", "1", inner.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(inner));
    EXPECT_EQ(FolderContents(folder), std::set<std::string>{"inner.ini"});
    EXPECT_EQ(ReadValue(inner), "(none)");
}

TEST(ProfileFailedWrite, NoRoomLeavesTheOldFileWhole) {
    TemporaryFolder folder;
    const std::string path = folder.File("p.ini");
    const std::string old = "[s]\r\nk=old\r\n";
    WriteTextFile(path, old);
    const std::string large(4096, 'x');
    bool written = true;
    {
        FileSizeLimit limit(1024);
        written = platform::WriteProfileEntry("s", "k", large.c_str(), path.c_str());
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadTextFile(path), old);
    EXPECT_EQ(ReadValue(path), "old");
    EXPECT_EQ(FolderContents(folder), std::set<std::string>{"p.ini"});
}

}  // namespace
