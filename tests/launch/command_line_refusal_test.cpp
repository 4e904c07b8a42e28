// An argument list that no command-line text can give back is refused whole, and the
// posix program says on stderr which argument and why. (Windows receives the text
// itself, so there is no Windows twin of this case.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/posix/program_process.h"
#include "tests/support/program_registry.h"
#include "tests/support/temporary_folder.h"

namespace {

TEST(CommandLineRefusal, RunsNothingAndNamesTheArgumentOnOneLine) {
    const ProgramRegistry registry;
    TemporaryFolder folder;
    const std::string report = folder.File("r.ini");
    const std::string errorsPath = folder.File("errors.txt");
    std::string errors;
    const int exitCode =
        RunProgramProcess({"-mode", "1", "-rtpfilename", report, "-autorunbookid", "x'\"-mode\t7"},
                          {}, errorsPath, &errors);

    EXPECT_EQ(exitCode, 1) << errors;
    const std::string said = ReadTextFile(errorsPath);
    EXPECT_EQ(said.rfind("webbook-autorun: command line refused: argument 6 (x'\"-mode\\t7): ", 0),
              0u)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.back(), '\n');
    // A consent run would have written the report and the registry.
    EXPECT_FALSE(std::filesystem::exists(report));
    EXPECT_TRUE(std::filesystem::is_empty(std::getenv("WEBBOOK_REGISTRY_DIR")));
}

}  // namespace
