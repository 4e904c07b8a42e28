// The shipped program started from a folder where someone planted DLLs under the names of
// the system DLLs it loads, with the current folder so planted too, and Wine told to
// prefer such DLLs to its own (as Windows prefers a DLL found first for any name outside
// its known set): a consent run and a setup run do all their work, and none of the
// planted DLLs is loaded. The reader component, registered with its full path, still is,
// with the library it needs from its own folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "registry/registry_layout.h"
#include "tests/support/dialog_run.h"
#include "tests/support/program_registry.h"
#include "tests/support/program_runner.h"
#include "tests/support/reader_component_registration.h"
#include "tests/support/recording_opener.h"
#include "tests/support/stored_values.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_desktop.h"
#include "tests/support/test_environment.h"

namespace {

namespace layout = registry_layout;

// The DLLs that Wine's +loaddll trace shows a consent run and a setup run loading once the
// program runs (dialog shown, Finish, desktop shortcut made, book opened): those the
// program's own search order decides. Wine 8 itself, told to prefer native DLLs, takes
// some others from the program's folder whatever the program does: the imports of its own
// system DLLs (version, shcore and the like), resolved before the program's first
// instruction, imm32, which its user32 loads as it starts, and msimg32, an import of its
// themed common controls. Windows loads those from its known DLLs and under the search
// order the program sets, so they are not planted here.
const char* const kPlantedNames[] = {"uxtheme", "comctl32", "actxprxy"};

constexpr char kBookId[] = "LIVRE-PIEGE";
const std::string kTargetName = std::string("livre") + RecordingOpener::kRecordedExtension;

std::string NativeFirstOverrides() {
    std::string names;
    for (const char* name : kPlantedNames) {
        if (!names.empty()) names += ',';
        names += name;
    }
    return names + "=n,b";
}

// Restores a process-wide setting of the test when the test ends.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() { std::filesystem::current_path(previous_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path previous_;
};

class TestVariable {
public:
    TestVariable(std::string name, const std::string& value) : name_(std::move(name)) {
        SetTestVariable(name_, value);
    }
    ~TestVariable() { ClearTestVariable(name_); }
    TestVariable(const TestVariable&) = delete;
    TestVariable& operator=(const TestVariable&) = delete;

private:
    std::string name_;
};

std::vector<std::string> LoadedMarks(const std::filesystem::path& folder) {
    std::vector<std::string> marks;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".loaded") marks.push_back(entry.path().string());
    }
    return marks;
}

TEST(PlantedLibraries, NoneIsLoadedAndBothRunsDoTheirWork) {
    // Wine reads the overrides as a process starts, from the environment ctest gives.
    const char* overrides = std::getenv("WINEDLLOVERRIDES");
    ASSERT_NE(overrides, nullptr);
    ASSERT_NE(std::string(overrides).find(NativeFirstOverrides()), std::string::npos) << overrides;
    ProgramRegistry registry;
    // Registered with its full path, it needs a library from its own folder.
    ReaderComponentRegistration component(
        {"SKU-LECTEUR", "PARTENAIRE-9"},
        TestProgramFolder() + SharedLibraryFileName("reader_component_dependent"));
    TestDesktop desktop({"Mon livre"});
    RecordingOpener opener;
    TemporaryFolder programFolder;
    TemporaryFolder currentFolder;
    TemporaryFolder install;
    WriteTextFile(install.File(kTargetName), "<html></html>\n");

    const std::string program = programFolder.File("webbook-autorun.exe");
    std::filesystem::copy_file(ProgramPath(), program);
    const std::string planted = TestProgramFolder() + SharedLibraryFileName("planted_library");
    for (const char* name : kPlantedNames) {
        for (const TemporaryFolder* folder : {&programFolder, &currentFolder}) {
            std::filesystem::copy_file(planted, folder->File(std::string(name) + ".dll"));
        }
    }
    const TestVariable chosenProgram(kTestProgramVariable, program);
    const CurrentFolder inCurrentFolder(currentFolder.path());

    const DialogRun consent =
        RunProgramWithDialog({"-mode", "1", "-autorunbookid", kBookId}, "click 1001; click 1");
    EXPECT_EQ(consent.errors, "");
    EXPECT_EQ(consent.exitCode, 1);
    EXPECT_TRUE(ReadValue(layout::kUserDataKeyPath, layout::kReaderIdValue).has_value());

    opener.WatchShortcut(desktop.Shortcut("Mon livre"));
    const DialogRun setup = RunProgramWithDialog(
        {"-mode", "2", "-autorunbookid", kBookId, "-installdirectory", install.path().string(),
         "-targetfilepath", kTargetName, "-readerJSpath", "lecteur.js", "-openshortcutname",
         "Ouvrir", "-desktopshortcutname", "Mon livre"},
        "click 1");
    EXPECT_EQ(setup.errors, "");
    EXPECT_EQ(setup.exitCode, 1);
    EXPECT_TRUE(std::filesystem::exists(install.File("Ouvrir.lnk")));
    EXPECT_EQ(desktop.Shortcuts(), std::vector<std::string>{"Mon livre.lnk"});
    const std::optional<RecordingOpener::Record> opened = opener.WaitForRecord();
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->argument, install.File(kTargetName));
    // The component answered from its own folder.
    const std::string script = ReadTextFile(install.File("lecteur.js"));
    EXPECT_NE(script.find("var ReaderSKU = \"SKU-LECTEUR\";"), std::string::npos) << script;

    EXPECT_EQ(LoadedMarks(programFolder.path()), std::vector<std::string>{});
    EXPECT_EQ(LoadedMarks(currentFolder.path()), std::vector<std::string>{});
}

}  // namespace
