// Where the posix stand-in alone can take write access away (a read-only hive) and show
// each file step a change takes (its fault seam).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "registry/registry_layout.h"
#include "setup/import_marker.h"
#include "tests/support/posix/failing_system_calls.h"
#include "tests/support/program_registry.h"
#include "tests/support/stored_values.h"
#include "tests/support/temporary_folder.h"

namespace {

TEST(ImportMarkerPosix, AClassesRootThatCannotBeWrittenStillGetsTheMarker) {
    ProgramRegistry registry;
    WriteValue("Autre", nullptr, TextValue("x"), platform::ClassesRoot());
    const std::string hive =
        std::string(std::getenv("WEBBOOK_REGISTRY_DIR")) + "/HKEY_CLASSES_ROOT.reg";
    const std::string before = ReadTextFile(hive);
    ASSERT_EQ(chmod(hive.c_str(), 0444), 0);
    TemporaryFolder folder;
    const std::string marker = folder.File("import.txt");

    EXPECT_EQ(WriteImportMarker(marker.c_str()), 1);
    EXPECT_EQ(ReadTextFile(marker), " ");
    EXPECT_FALSE(KeyExists(registry_layout::kBookFileExtensionKeyPath, platform::ClassesRoot()));
    EXPECT_EQ(ReadTextFile(hive), before);
    struct stat status;
    ASSERT_EQ(stat(hive.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0444u);
}

// Whatever reads the marker finds the book file type: before each file the run opens,
// either the marker is not there yet or the type is registered already.
TEST(ImportMarkerPosix, TheTypeIsRegisteredBeforeTheMarkerIsWritten) {
    ProgramRegistry registry;
    const std::string hive =
        std::string(std::getenv("WEBBOOK_REGISTRY_DIR")) + "/HKEY_CLASSES_ROOT.reg";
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

}  // namespace
