// Where the posix stand-in alone can take write access away: a read-only hive.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/registry.h"
#include "registry/registry_layout.h"
#include "setup/import_marker.h"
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

}  // namespace
