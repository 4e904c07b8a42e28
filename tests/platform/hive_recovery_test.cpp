// The posix hives where something goes wrong around a change: a lock that another process
// keeps, a hive reached by two paths, a hive made read-only while the program runs, and
// the variables that name the hives' folder left empty or relative.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "platform/posix/registry/registry_folder.h"
#include "platform/registry.h"
#include "tests/hive/hive_test_support.h"
#include "tests/support/posix/failing_system_calls.h"
#include "tests/support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

platform::RegistryStatus SetPages(std::uint32_t pages) {
    return SetBytes(platform::CurrentUserRoot(), "Pages", platform::kRegistryDword,
                    DwordBytes(pages));
}

std::string StoredPages() { return QueryBytes(platform::CurrentUserRoot(), "Pages").bytes; }

// A holder that kept the lock for one whole wait is taken for stuck: every later change of
// the run tries the lock once and gives up, so a run of many changes still ends in time.
TEST(StuckHiveLock, IsWaitedForOnceInARun) {
    const TemporaryFolder folder;
    const RegistryFolderScope scope(folder.File("registry"));
    ASSERT_EQ(SetPages(1), platform::kRegistrySuccess);
    const int holder = open(folder.File("registry/HKEY_CURRENT_USER.reg.lock").c_str(), O_RDWR);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);

    FailingSystemCalls calls;
    EXPECT_NE(SetPages(2), platform::kRegistrySuccess);
    for (std::uint32_t pages = 3; pages < 6; ++pages) {
        calls.Reset();
        EXPECT_NE(SetPages(pages), platform::kRegistrySuccess);
        const auto& made = calls.calls();
        EXPECT_EQ(std::count(made.begin(), made.end(), SystemCall::kLock), 1);
    }
    close(holder);
    EXPECT_EQ(StoredPages(), DwordBytes(1));
}

// A hive reached through a link is locked where it is, so a run that names it by its own
// path takes turns with this one.
TEST(HiveThroughALink, IsLockedWhereItIs) {
    const TemporaryFolder folder;
    fs::create_directories(folder.path() / "ailleurs");
    fs::create_directories(folder.path() / "registry");
    const std::string hive = folder.File("ailleurs/HKEY_CURRENT_USER.reg");
    WriteTextFile(hive, "REGEDIT4\r\n\r\n");
    fs::create_symlink(hive, folder.path() / "registry" / "HKEY_CURRENT_USER.reg");
    const RegistryFolderScope scope(folder.File("registry"));

    bool heldWhereItIs = false;
    {
        FailingSystemCalls calls;
        for (std::size_t nth = 1; nth <= 16; ++nth) {
            calls.Before(SystemCall::kOpen, nth, [&] {
                const int other = open((hive + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
                if (other >= 0 && flock(other, LOCK_EX | LOCK_NB) != 0) heldWhereItIs = true;
                if (other >= 0) close(other);
            });
        }
        EXPECT_EQ(SetPages(7), platform::kRegistrySuccess);
    }
    EXPECT_TRUE(heldWhereItIs);
    EXPECT_NE(ReadTextFile(hive).find("Pages"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder.path() / "registry" / "HKEY_CURRENT_USER.reg.lock"));
}

// Taking the write permission bits away changes no file identity, yet the next change is
// refused, for root too, and the hive is left as it is.
TEST(HiveMadeReadOnly, RefusesTheNextChangeOfTheRun) {
    const TemporaryFolder folder;
    const RegistryFolderScope scope(folder.File("registry"));
    ASSERT_EQ(SetPages(1), platform::kRegistrySuccess);
    const std::string hive = folder.File("registry/HKEY_CURRENT_USER.reg");
    const std::string before = ReadTextFile(hive);
    ASSERT_EQ(chmod(hive.c_str(), 0444), 0);

    testing::internal::CaptureStderr();
    EXPECT_EQ(SetPages(2), platform::kRegistryAccessDenied);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(hive + ": is read-only; it is left as it is"), std::string::npos) << said;
    EXPECT_EQ(ReadTextFile(hive), before);
    EXPECT_EQ(StoredPages(), DwordBytes(1));
}

// The variables that name the hives' folder: an empty one counts as unset, and a relative
// data folder, which XDG says to ignore, gives way to ~/.local/share; the folder is
// absolute either way.
struct FolderCase {
    const char* label;
    std::optional<std::string> registryFolder;
    std::optional<std::string> dataFolder;
    std::string expected;  // "~" stands for the home, "." for the working folder
};

void PrintTo(const FolderCase& row, std::ostream* output) { *output << row.label; }

class RegistryFolderVariables : public testing::TestWithParam<FolderCase> {};

void SetOrClear(const char* name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

TEST_P(RegistryFolderVariables, NameTheFolderAsDocumented) {
    const FolderCase& row = GetParam();
    const TemporaryFolder home;
    setenv("HOME", home.path().c_str(), 1);
    SetOrClear("WEBBOOK_REGISTRY_DIR", row.registryFolder);
    SetOrClear("XDG_DATA_HOME", row.dataFolder);
    std::string expected = row.expected;
    if (expected[0] == '~') expected = home.path().string() + expected.substr(1);
    if (expected[0] == '.') expected = fs::current_path().string() + expected.substr(1);

    std::string folder;
    ASSERT_TRUE(platform::posix_registry::RegistryFolder(&folder));
    EXPECT_EQ(folder, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Variables, RegistryFolderVariables,
    testing::Values(
        FolderCase{"Given", "/srv/registre", "/srv/donnees", "/srv/registre"},
        FolderCase{"GivenRelative", "registre", std::nullopt, "./registre"},
        FolderCase{"Empty", "", "/srv/donnees", "/srv/donnees/webbook-autorun/registry"},
        FolderCase{"EmptyWithoutDataFolder", "", std::nullopt,
                   "~/.local/share/webbook-autorun/registry"},
        FolderCase{"RelativeDataFolder", std::nullopt, "donnees",
                   "~/.local/share/webbook-autorun/registry"},
        FolderCase{"EmptyDataFolder", std::nullopt, "", "~/.local/share/webbook-autorun/registry"}),
    [](const testing::TestParamInfo<FolderCase>& row) { return std::string(row.param.label); });

}  // namespace
