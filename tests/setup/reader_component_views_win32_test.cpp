// The reader software's component as its installer registers it: a C component built for
// x86 or for x86-64, in the 32-bit or the 64-bit registry view. A program sees only the
// registrations of its own view and loads only a component of its own bitness; in every
// other case both reader values are empty and the setup run ends as usual. A 32-bit
// system (or Wine prefix) has one view, which both view flags name.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/dialog_run.h"
#include "tests/support/program_registry.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_environment.h"

namespace {

constexpr char kServerKeyPath[] = "CLSID\\{3EDD6A52-1081-11D3-AB6C-881C60B48610}\\InprocServer32";
constexpr char kClassKeyPath[] = "CLSID\\{3EDD6A52-1081-11D3-AB6C-881C60B48610}";

// The test program and the program under test are built for the same processor.
constexpr bool kProgramIs32Bit = sizeof(void*) == 4;

// A 64-bit system, where a 32-bit program runs through WoW64.
bool HasTwoRegistryViews() {
    if (!kProgramIs32Bit) return true;
    BOOL underWow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &underWow64) && underWow64;
}

// Registers a library as the component in one registry view, and removes it again.
class ViewRegistration {
public:
    ViewRegistration(REGSAM view, const std::string& library) : view_(view) {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CLASSES_ROOT, kServerKeyPath, 0, nullptr, 0, KEY_WRITE | view_,
                            nullptr, &key, nullptr) == ERROR_SUCCESS) {
            created_ = RegSetValueExA(key, nullptr, 0, REG_SZ,
                                      reinterpret_cast<const BYTE*>(library.c_str()),
                                      static_cast<DWORD>(library.size() + 1)) == ERROR_SUCCESS;
            RegCloseKey(key);
        }
    }
    ~ViewRegistration() {
        RegDeleteKeyExA(HKEY_CLASSES_ROOT, kServerKeyPath, view_, 0);
        RegDeleteKeyExA(HKEY_CLASSES_ROOT, kClassKeyPath, view_, 0);
    }
    ViewRegistration(const ViewRegistration&) = delete;
    ViewRegistration& operator=(const ViewRegistration&) = delete;

    bool created() const { return created_; }

private:
    REGSAM view_;
    bool created_ = false;
};

struct ViewCase {
    const char* name;
    REGSAM view;
    bool viewIs32Bit;
    bool componentIs32Bit;
};

void PrintTo(const ViewCase& given, std::ostream* output) { *output << given.name; }

class ReaderComponentViews : public testing::TestWithParam<ViewCase> {};

TEST_P(ReaderComponentViews, OnlyTheProgramsOwnViewAndBitnessAnswer) {
    const ViewCase& given = GetParam();
    ProgramRegistry registry;
    const std::string library =
        TestProgramFolder() + (given.componentIs32Bit ? "reader_component_in_c_x86.dll"
                                                      : "reader_component_in_c_x86_64.dll");
    const ViewRegistration registration(given.view, library);
    ASSERT_TRUE(registration.created());
    TemporaryFolder install;

    const DialogRun run = RunProgramWithDialog(
        {"-mode", "2", "-installdirectory", install.path().string(), "-readerJSpath", "lecteur.js",
         "-logfilename", install.File("journal.log")},
        "click 1004; click 1007; click 1");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.exitCode, 1);  // a crash in the component call would end it otherwise

    const bool seen = !HasTwoRegistryViews() || given.viewIs32Bit == kProgramIs32Bit;
    const bool answers = seen && given.componentIs32Bit == kProgramIs32Bit;
    const std::string bits = kProgramIs32Bit ? "32" : "64";
    const std::string script = ReadTextFile(install.File("lecteur.js"));
    const std::string sku = answers ? "LECTEUR-" + bits : "";
    const std::string partner = answers ? "PARTENAIRE-" + bits : "";
    EXPECT_NE(script.find("var ReaderSKU = \"" + sku + "\";"), std::string::npos) << script;
    EXPECT_NE(script.find("var ReaderPartner = \"" + partner + "\";"), std::string::npos) << script;

    // The log tells the book maker which program the reader's component wants.
    const std::string log = ReadTextFile(install.File("journal.log"));
    std::string said;
    if (answers) {
        said = "reader component answered: ReaderSKU \"LECTEUR-" + bits + "\"";
    } else if (given.viewIs32Bit != kProgramIs32Bit) {
        said = given.viewIs32Bit
                   ? "reader component registered for 32-bit programs only: "
                     "ReaderSKU and ReaderPartner left empty; ship the x86 program"
                   : "reader component registered for 64-bit programs only: "
                     "ReaderSKU and ReaderPartner left empty; ship the x86-64 program";
    } else {
        // Wine answers "not registered" where Windows names the wrong image format.
        said = "reader component registered, but not ";
    }
    EXPECT_NE(log.find(said), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    RegisteredAsAnInstallerDoes, ReaderComponentViews,
    testing::Values(ViewCase{"X86ComponentIn32BitView", KEY_WOW64_32KEY, true, true},
                    ViewCase{"X64ComponentIn64BitView", KEY_WOW64_64KEY, false, false},
                    ViewCase{"X86ComponentIn64BitView", KEY_WOW64_64KEY, false, true},
                    ViewCase{"X64ComponentIn32BitView", KEY_WOW64_32KEY, true, false}),
    [](const testing::TestParamInfo<ViewCase>& given) { return std::string(given.param.name); });

}  // namespace
