// Where the posix stand-in alone can take write access away (a read-only hive) and show
// each file step a change takes (its fault seam); and the book file type as Linux
// desktops know it, from the user's own data folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_type_announcement.h"
#include "platform/registry.h"
#include "registry/registry_layout.h"
#include "setup/import_marker.h"
#include "tests/support/posix/desktop_readers.h"
#include "tests/support/posix/failing_system_calls.h"
#include "tests/support/program_registry.h"
#include "tests/support/stored_values.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_environment.h"

namespace {

TEST(ImportMarkerPosix, UserClassesThatCannotBeWrittenStillGetTheMarker) {
    ProgramRegistry registry;
    WriteValue("Autre", nullptr, TextValue("x"));
    const std::string hive =
        std::string(std::getenv("WEBBOOK_REGISTRY_DIR")) + "/HKEY_CURRENT_USER.reg";
    const std::string before = ReadTextFile(hive);
    ASSERT_EQ(chmod(hive.c_str(), 0444), 0);
    TemporaryFolder folder;
    const std::string marker = folder.File("import.txt");

    EXPECT_EQ(WriteImportMarker(marker.c_str()), 1);
    EXPECT_EQ(ReadTextFile(marker), " ");
    EXPECT_FALSE(KeyExists(registry_layout::kBookFileExtensionKeyPath, platform::ClassesRoot()));
    EXPECT_EQ(ReadTextFile(hive), before);
    EXPECT_FALSE(std::filesystem::exists(std::string(std::getenv("WEBBOOK_REGISTRY_DIR")) +
                                         "/HKEY_CLASSES_ROOT.reg"));
    struct stat status;
    ASSERT_EQ(stat(hive.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0444u);
}

// Whatever reads the marker finds the book file type: before each file the run opens,
// either the marker is not there yet or the type is registered already.
TEST(ImportMarkerPosix, TheTypeIsRegisteredBeforeTheMarkerIsWritten) {
    ProgramRegistry registry;
    const std::string hive =
        std::string(std::getenv("WEBBOOK_REGISTRY_DIR")) + "/HKEY_CURRENT_USER.reg";
    TemporaryFolder folder;
    const std::string marker = folder.File("import.txt");
    std::vector<std::size_t> opensAfterAnUntypedMarker;
    FailingSystemCalls calls;
    constexpr std::size_t kOpensWatched = 64;
    for (std::size_t nth = 1; nth <= kOpensWatched; ++nth) {
        calls.Before(SystemCall::kOpen, nth, [&, nth] {
            const bool typed = std::filesystem::exists(hive) &&
                               ReadTextFile(hive).find("7xefile") != std::string::npos;
            if (std::filesystem::exists(marker) && !typed) opensAfterAnUntypedMarker.push_back(nth);
        });
    }

    EXPECT_EQ(WriteImportMarker(marker.c_str()), 1);

    const auto& steps = calls.calls();
    const auto opens =
        static_cast<std::size_t>(std::count(steps.begin(), steps.end(), SystemCall::kOpen));
    EXPECT_GT(opens, 1u);
    EXPECT_LE(opens, kOpensWatched);
    EXPECT_EQ(opensAfterAnUntypedMarker, std::vector<std::size_t>{});
    EXPECT_EQ(ReadTextFile(marker), " ");
    EXPECT_EQ(
        ReadValue(registry_layout::kBookFileExtensionKeyPath, nullptr, platform::ClassesRoot()),
        TextValue("7xefile"));
}

class BookFileTypeOnTheDesktop : public testing::Test {
protected:
    static std::string DataFolder() { return std::getenv("XDG_DATA_HOME"); }
    static std::string PackageFile() {
        return DataFolder() + "/mime/packages/webbook-autorun-x-7xefile.xml";
    }

    // One setup run's marker, with what it said on stderr.
    std::string WriteMarker() {
        testing::internal::CaptureStderr();
        EXPECT_EQ(WriteImportMarker(marker_.c_str()), 1);
        return testing::internal::GetCapturedStderr();
    }

    ProgramRegistry registry_;  // and a data folder of the test's own
    TemporaryFolder install_;
    const std::string marker_ = install_.File("import.7xe");
};

TEST_F(BookFileTypeOnTheDesktop, ABookFileIsKnownByItsTypeAndItsFrenchDescription) {
    EXPECT_EQ(WriteMarker(), "");

    EXPECT_EQ(FileTypeByXdgMime(marker_, DataFolder()), "application/x-7xefile");
    EXPECT_EQ(FrenchTypeDescription(marker_, DataFolder()), "Livre Web");
    // Where the icon theme has no icon of the type's own, a document's, not a blank file's.
    EXPECT_NE(FileIconsByGio(marker_, DataFolder()).find("x-office-document"), std::string::npos)
        << FileIconsByGio(marker_, DataFolder());
    EXPECT_TRUE(KeyExists(registry_layout::kBookFileExtensionKeyPath, platform::ClassesRoot()));
}

TEST_F(BookFileTypeOnTheDesktop, ATypeFileOfTheSameNameIsLeftAsItWas) {
    const std::string theirs =
        "<?xml version=\"1.0\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"application/x-autre\"><glob pattern=\"*.7xe\"/></mime-type>\n"
        "</mime-info>\n";
    std::filesystem::create_directories(DataFolder() + "/mime/packages");
    WriteTextFile(PackageFile(), theirs);

    EXPECT_EQ(WriteMarker(), "");

    EXPECT_EQ(ReadTextFile(PackageFile()), theirs);
    EXPECT_EQ(FileTypeByXdgMime(marker_, DataFolder()), "application/x-autre");
}

// A type file that could not be written whole (a full disk) is not left behind, where it
// would pass for someone else's for ever: the next run makes it.
TEST_F(BookFileTypeOnTheDesktop, ATypeFileThatCannotBeWrittenIsMadeByTheNextRun) {
    const platform::DesktopFileType type{".7xe", "application/x-7xefile", "Livre Web"};
    testing::internal::CaptureStderr();
    {
        FailingSystemCalls calls;
        calls.Fail(SystemCall::kWrite, 1, ENOSPC, true);
        platform::AnnounceFileType(type);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(PackageFile()));

    platform::AnnounceFileType(type);
    WriteTextFile(marker_, " ");
    EXPECT_EQ(FileTypeByXdgMime(marker_, DataFolder()), "application/x-7xefile");
}

// Without update-mime-database the type file is there, and the next run that can refresh
// the database does; a database already up to date is left alone.
TEST_F(BookFileTypeOnTheDesktop, WithoutTheDatabaseRefreshOneLineIsSaidAndTheRestIsDone) {
    const std::string path = std::getenv("PATH");
    TemporaryFolder noPrograms;
    SetTestVariable("PATH", noPrograms.path().string());
    const std::string said = WriteMarker();
    SetTestVariable("PATH", path);

    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("update-mime-database cannot be started"), std::string::npos) << said;
    EXPECT_TRUE(std::filesystem::exists(PackageFile()));
    EXPECT_EQ(ReadTextFile(marker_), " ");
    EXPECT_TRUE(KeyExists(registry_layout::kBookFileExtensionKeyPath, platform::ClassesRoot()));

    EXPECT_EQ(WriteMarker(), "");
    EXPECT_EQ(FileTypeByXdgMime(marker_, DataFolder()), "application/x-7xefile");

    SetTestVariable("PATH", noPrograms.path().string());
    EXPECT_EQ(WriteMarker(), "") << "the database is up to date";
    SetTestVariable("PATH", path);
}

}  // namespace
