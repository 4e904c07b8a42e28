// Bad input on Linux, as real runs: odd bytes in values, parameters files and hives that
// are damaged, huge or out of reach, and install and desktop folders that are missing or
// crowded. Each run ends with its usual exit code, no crash, nothing written that should
// not be, and what it refused said on stderr.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "registry/registry_layout.h"
#include "tests/support/posix/installation_folders.h"
#include "tests/support/posix/ordinary_user.h"
#include "tests/support/posix/program_process.h"
#include "tests/support/stored_values.h"
#include "tests/support/temporary_folder.h"

namespace {

namespace layout = registry_layout;
namespace fs = std::filesystem;

const std::string kBook = std::string(layout::kReferralsKeyPath) + "\\livre";

std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

// One installation's folders, and a run of the program on them.
class BadInput : public testing::Test {
protected:
    void TearDown() override {
        // Give back what a case took away, so the folder can be removed.
        for (const fs::path& path : {registry_, install_, root_.path()}) {
            std::error_code ignored;
            fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }

    int Run(const std::vector<std::string>& arguments,
            const std::string& script = "click 1001; click 1") {
        errors_.clear();
        std::string signal;
        const int exitCode = RunProgramProcess(arguments, folders_.Variables(script),
                                               root_.File("errors.txt"), &signal);
        errors_ = ReadBytes(root_.File("errors.txt")) + signal;
        return exitCode;
    }
    // The same as a user whom permissions stop (root is not): the folders become theirs.
    int RunAsOrdinaryUser(const std::vector<std::string>& arguments) {
        OrdinaryUser::Own(root_.path());
        std::string signal;
        const int exitCode = WaitForProgramProcess(
            OrdinaryUser::Start(arguments, folders_.Variables("click 1001; click 1"),
                                root_.File("errors.txt")),
            &signal);
        errors_ = ReadBytes(root_.File("errors.txt")) + signal;
        return exitCode;
    }
    // The program's user hive as the test's own store reads it.
    std::optional<StoredValue> Stored(const std::string& key, const char* name) const {
        setenv("WEBBOOK_REGISTRY_DIR", registry_.c_str(), 1);
        std::optional<StoredValue> value = ReadValue(key, name);
        unsetenv("WEBBOOK_REGISTRY_DIR");
        return value;
    }
    std::vector<std::string> Setup(std::vector<std::string> more = {}) const {
        std::vector<std::string> arguments = SetupRunArguments(install_);
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }

    InstallationFolders folders_;
    const TemporaryFolder& root_ = folders_.root;
    const fs::path& registry_ = folders_.registry;
    const fs::path& install_ = folders_.install;
    const fs::path& desktop_ = folders_.desktop;
    std::string errors_;
};

const std::vector<std::string> kConsent = {"-mode",         "1",     "-autorunbookid", "livre",
                                           "-authoruserid", "auteur"};

// Every byte but NUL and the double quote (which with the single one and "-" no quoting
// could enclose), invalid UTF-8 included, is stored as given.
TEST_F(BadInput, EveryByteOfAValueIsStoredAsGiven) {
    std::string value = "a";
    for (int byte = 1; byte <= 0xFF; ++byte) {
        if (byte != '"') value += static_cast<char>(byte);
    }
    EXPECT_EQ(Run({"-mode", "1", "-autorunbookid", "livre", "-authoruserid", value}), 1) << errors_;
    EXPECT_EQ(Stored(kBook, layout::kAuthorUserIdValue), TextValue(value));
    EXPECT_EQ(Run(Setup()), 1) << errors_;
    const std::string script = ReadBytes(install_ / "lecteur.js");
    EXPECT_NE(script.find("var AuthorUser = \"a\\x01\\x02"), std::string::npos) << script;
}

struct ParametersCase {
    const char* name;
    std::function<void(const fs::path&)> make;  // makes the file at that path
    bool runs;              // whether consent mode ran (its referral entry exists)
    const char* said;       // what stderr must hold; empty: nothing
    bool needsPermissions;  // run as an ordinary user, since no permission stops root
};

void PrintTo(const ParametersCase& row, std::ostream* output) { *output << row.name; }

class BadParametersFile : public BadInput, public testing::WithParamInterface<ParametersCase> {};

TEST_P(BadParametersFile, RunsOrStopsAsItsTextSays) {
    const ParametersCase& row = GetParam();
    const fs::path file = root_.path() / "parametres.ini";
    row.make(file);
    std::vector<std::string> arguments = kConsent;
    arguments.insert(arguments.end(), {"-parametersfilepath", file.string()});

    EXPECT_EQ(row.needsPermissions ? RunAsOrdinaryUser(arguments) : Run(arguments), 1);
    EXPECT_EQ(Stored(kBook, layout::kAuthorUserIdValue).has_value(), row.runs) << errors_;
    if (*row.said == '\0') {
        EXPECT_EQ(errors_, "");
    } else {
        EXPECT_NE(errors_.find(row.said), std::string::npos) << errors_;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadParametersFile,
    testing::Values(
        ParametersCase{"Missing", [](const fs::path&) {}, true, "", false},
        ParametersCase{"Empty", [](const fs::path& file) { WriteBytes(file, ""); }, true, "",
                       false},
        ParametersCase{"Binary",
                       [](const fs::path& file) { WriteBytes(file, RandomBytes(65536, 7)); }, true,
                       "", false},
        ParametersCase{"FiftyMegabytes",
                       [](const fs::path& file) {
                           std::string text = "[parameters]\r\n";
                           while (text.size() < 50u << 20) {
                               text += "cle" + std::to_string(text.size()) + "=valeur\r\n";
                           }
                           WriteBytes(file, text);
                       },
                       true, "", false},
        ParametersCase{"OneLineOfTenMegabytes",
                       [](const fs::path& file) {
                           WriteBytes(file, "[parameters]\r\nauthorliradosku=" +
                                                std::string(10u << 20, 's') + "\r\n");
                       },
                       true, "option authorliradosku ignored", false},
        ParametersCase{"ThousandsOfSections",
                       [](const fs::path& file) {
                           std::string text;
                           for (int section = 0; section < 5000; ++section) {
                               text += "[section" + std::to_string(section) + "]\r\nk=v\r\n";
                           }
                           WriteBytes(file, text + "[parameters]\r\nmode=1\r\n");
                       },
                       true, "", false},
        ParametersCase{"TheNotFoundText",
                       [](const fs::path& file) {
                           WriteBytes(file, "[parameters]\r\nauthoruserid=NOT_FOUND_ERROR\r\n");
                       },
                       false, "", false},
        ParametersCase{"AFolder", [](const fs::path& file) { fs::create_directory(file); }, true,
                       "cannot be read", false},
        ParametersCase{"Unreadable",
                       [](const fs::path& file) {
                           WriteBytes(file, "[parameters]\r\n");
                           fs::permissions(file, fs::perms::none);
                       },
                       true, "cannot be read", true}),
    [](const testing::TestParamInfo<ParametersCase>& row) { return row.param.name; });

struct HiveCase {
    const char* name;
    std::function<void(const fs::path& folder)> make;  // makes the hive in that folder
    bool changes;                                      // whether the run may change the hive
    const char* said;                                  // what stderr must hold; empty: nothing
    bool needsPermissions;  // run as an ordinary user, since no permission stops root
};

void PrintTo(const HiveCase& row, std::ostream* output) { *output << row.name; }

class BadHive : public BadInput, public testing::WithParamInterface<HiveCase> {};

// A hive the store cannot read or may not write is left byte for byte as it was, and said;
// one it can read, however large or hand-edited, takes the run's values beside its own.
TEST_P(BadHive, IsLeftAsItWasOrTakesTheRun) {
    const HiveCase& row = GetParam();
    row.make(registry_);
    const fs::path hive = registry_ / "HKEY_CURRENT_USER.reg";
    const bool existed = fs::exists(hive);
    const std::string before = existed ? ReadBytes(hive) : std::string();

    EXPECT_EQ(row.needsPermissions ? RunAsOrdinaryUser(kConsent) : Run(kConsent), 1);

    if (row.changes) {
        EXPECT_EQ(Stored(kBook, layout::kAuthorUserIdValue), TextValue("auteur")) << errors_;
        EXPECT_EQ(errors_, "");
    } else {
        EXPECT_EQ(fs::exists(hive), existed);
        if (existed) {
            EXPECT_TRUE(ReadBytes(hive) == before) << "the hive was changed";
        }
        EXPECT_NE(errors_.find(row.said), std::string::npos) << errors_;
    }
}

const char kHandEdited[] =
    "REGEDIT4\r\n\r\n  [hkey_current_user\\SOFTWARE\\Lirado\\USERDATA]  \r\n"
    "\"readerid\" = \"{6B29FC40-CA47-1067-B31D-00DD010662DA}\"\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Autre]\r\n\"Taille\"=DWORD:0000002a\r\n";

INSTANTIATE_TEST_SUITE_P(
    Hives, BadHive,
    testing::Values(
        HiveCase{"Missing", [](const fs::path&) {}, true, "", false},
        HiveCase{"MissingFolder", [](const fs::path& folder) { fs::remove(folder); }, true, "",
                 false},
        HiveCase{"Empty",
                 [](const fs::path& folder) { WriteBytes(folder / "HKEY_CURRENT_USER.reg", ""); },
                 false, "is not a registry file", false},
        HiveCase{"Truncated",
                 [](const fs::path& folder) {
                     WriteBytes(folder / "HKEY_CURRENT_USER.reg",
                                "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Lir");
                 },
                 false, "is not a registry file", false},
        HiveCase{"Binary",
                 [](const fs::path& folder) {
                     WriteBytes(folder / "HKEY_CURRENT_USER.reg", RandomBytes(4096, 11));
                 },
                 false, "is not a registry file", false},
        HiveCase{"ReadOnly",
                 [](const fs::path& folder) {
                     WriteBytes(folder / "HKEY_CURRENT_USER.reg", "REGEDIT4\r\n");
                     fs::permissions(folder / "HKEY_CURRENT_USER.reg", fs::perms::owner_read |
                                                                           fs::perms::group_read |
                                                                           fs::perms::others_read);
                 },
                 false, "is read-only", false},
        HiveCase{"InAReadOnlyFolder",
                 [](const fs::path& folder) {
                     WriteBytes(folder / "HKEY_CURRENT_USER.reg", "REGEDIT4\r\n");
                     fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
                 },
                 false, "HKEY_CURRENT_USER.reg", true},
        HiveCase{"FiftyMegabytes",
                 [](const fs::path& folder) {
                     std::string text = "REGEDIT4\r\n\r\n";
                     for (int key = 0; text.size() < 50u << 20; ++key) {
                         text += "[HKEY_CURRENT_USER\\Software\\Grand\\k" + std::to_string(key) +
                                 "]\r\n\"v\"=\"" + std::string(200, 'v') + "\"\r\n\r\n";
                     }
                     WriteBytes(folder / "HKEY_CURRENT_USER.reg", text);
                 },
                 true, "", false},
        HiveCase{"HandEdited",
                 [](const fs::path& folder) {
                     WriteBytes(folder / "HKEY_CURRENT_USER.reg", kHandEdited);
                 },
                 true, "", false}),
    [](const testing::TestParamInfo<HiveCase>& row) { return row.param.name; });

// Ordinary key lines, then an indented one, which only the whole file's reading sees.
const char kHandEditedInOrderFirst[] =
    "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER]\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Autre]\r\n\"Taille\"=dword:0000002a\r\n\r\n"
    "  [HKEY_CURRENT_USER\\Software\\Lirado\\UserData]\r\n"
    "\"ReaderID\"=\"{6B29FC40-CA47-1067-B31D-00DD010662DA}\"\r\n\r\n";

// The hand-edited hive keeps its own values and takes the reader's identifier as its own.
TEST_F(BadInput, AHandEditedHiveKeepsItsValues) {
    for (const char* text : {kHandEdited, kHandEditedInOrderFirst}) {
        SCOPED_TRACE(text);
        WriteBytes(registry_ / "HKEY_CURRENT_USER.reg", text);
        EXPECT_EQ(Run(kConsent), 1);
        EXPECT_EQ(Stored(layout::kUserDataKeyPath, layout::kReaderIdValue),
                  TextValue("{6B29FC40-CA47-1067-B31D-00DD010662DA}"));
        EXPECT_EQ(Stored("Software\\Autre", "Taille"), DwordValue(42));
    }
}

// A file larger than any the program reads (sparse here, of 40 GB) is refused with one
// line, as a file that cannot be read, and the run goes on.
TEST_F(BadInput, AHugeFileIsRefusedAndTheRunGoesOn) {
    constexpr std::uintmax_t kHuge = std::uintmax_t{40} << 30;
    const fs::path parameters = root_.path() / "parametres.ini";
    const fs::path report = root_.path() / "rapport.ini";
    const fs::path hive = registry_ / "HKEY_CURRENT_USER.reg";
    struct Place {
        const char* name;
        fs::path file;
        bool bookStored;
    };
    for (const Place& place : {Place{"parameters file", parameters, true},
                               Place{"run report", report, true}, Place{"hive", hive, false}}) {
        SCOPED_TRACE(place.name);
        for (const fs::path& file : {parameters, report, hive}) fs::remove(file);
        WriteBytes(place.file, "");
        fs::resize_file(place.file, kHuge);
        std::vector<std::string> arguments = kConsent;
        arguments.insert(arguments.end(), {"-parametersfilepath", parameters.string(),
                                           "-rtpfilename", report.string()});
        EXPECT_EQ(Run(arguments), 1) << errors_;
        EXPECT_NE(errors_.find(place.file.filename().string()), std::string::npos) << errors_;
        EXPECT_NE(errors_.find("larger than"), std::string::npos) << errors_;
        EXPECT_EQ(fs::file_size(place.file), kHuge);
        EXPECT_EQ(Stored(kBook, layout::kAuthorUserIdValue).has_value(), place.bookStored);
        fs::remove(place.file);
    }
}

// Missing or crowded folders: the steps that cannot write say so and the others go on;
// a name that is taken, by a file or a folder, is never replaced.
TEST_F(BadInput, AMissingInstallFolderFailsItsStepsAloud) {
    fs::remove(install_);
    EXPECT_EQ(Run(kConsent), 1);
    EXPECT_EQ(Run(Setup()), 1);
    EXPECT_FALSE(fs::exists(install_));
    EXPECT_NE(errors_.find("lecteur.js"), std::string::npos) << errors_;
    EXPECT_NE(errors_.find(".lnk cannot be written"), std::string::npos) << errors_;
    EXPECT_EQ(Stored(kBook, layout::kInstallDirectoryValue), TextValue(install_.string()));
}

TEST_F(BadInput, OutputsNamedLikeFoldersAreLeftAlone) {
    fs::create_directory(install_ / "lecteur.js");
    fs::create_directory(install_ / "Lancer le livre Web.lnk");
    EXPECT_EQ(Run(Setup()), 1);
    EXPECT_TRUE(fs::is_directory(install_ / "lecteur.js"));
    EXPECT_TRUE(fs::is_directory(install_ / "Lancer le livre Web.lnk"));
    EXPECT_TRUE(fs::is_regular_file(install_ / "Lancer le livre Web (0).lnk"));
    EXPECT_NE(errors_.find("lecteur.js"), std::string::npos) << errors_;
}

TEST_F(BadInput, AMissingDesktopGetsNoShortcutAndTheBookOpensAllTheSame) {
    fs::remove(desktop_);
    EXPECT_EQ(Run(Setup(), "click 1"), 1);
    EXPECT_FALSE(fs::exists(desktop_));
    EXPECT_NE(errors_.find("desktop folder"), std::string::npos) << errors_;
}

// A launcher left without its shortcut takes the name as a shortcut would: the pair (on the
// desktop the launcher alone) moves on to the next number, and the launcher is left as it was.
TEST_F(BadInput, ALauncherWithoutItsShortcutTakesItsName) {
    WriteBytes(install_ / "Lancer le livre Web.desktop", "pris");
    WriteBytes(desktop_ / "livre Web.desktop", "pris");
    EXPECT_EQ(Run(Setup(), "click 1"), 1);
    for (const fs::path& shortcut : {install_ / "Lancer le livre Web", desktop_ / "livre Web"}) {
        EXPECT_FALSE(fs::exists(shortcut.string() + ".lnk")) << errors_;
        EXPECT_EQ(ReadBytes(shortcut.string() + ".desktop"), "pris");
        EXPECT_EQ(fs::exists(shortcut.string() + " (0).lnk"), shortcut.parent_path() == install_)
            << errors_;
        EXPECT_TRUE(fs::exists(shortcut.string() + " (0).desktop")) << errors_;
    }
}

TEST_F(BadInput, CrowdedFoldersTakeTheNextFreeNumber) {
    WriteBytes(install_ / "Lancer le livre Web.lnk", "pris");
    WriteBytes(desktop_ / "livre Web.lnk", "pris");
    for (int number = 0; number < 1000; ++number) {
        WriteBytes(install_ / ("Lancer le livre Web (" + std::to_string(number) + ").lnk"), "pris");
        WriteBytes(desktop_ / ("livre Web (" + std::to_string(number) + ").lnk"), "pris");
    }
    EXPECT_EQ(Run(Setup(), "click 1"), 1);
    EXPECT_TRUE(fs::exists(install_ / "Lancer le livre Web (1000).lnk"));
    EXPECT_TRUE(fs::exists(desktop_ / "livre Web (1000).desktop"));
    EXPECT_EQ(ReadBytes(install_ / "Lancer le livre Web (999).lnk"), "pris");
}

}  // namespace
