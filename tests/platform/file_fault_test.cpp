// Every I/O step of a hive change and of an INI write, failed in turn through the file
// layer's fault seam: the call reports failure, the old file is whole and unchanged, no
// temporary is left behind, and the next change succeeds. The steps are those the seam
// sees the change take, so a new I/O call is walked without a word here.
//
// The steps after the rename that puts the new file in place (releasing the lock and
// flushing the folder) cannot take the change back: there the call reports success and
// the new file is whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/posix/files/file_io.h"
#include "platform/posix/registry/hive_store.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "tests/hive/hive_test_support.h"
#include "tests/support/posix/failing_system_calls.h"
#include "tests/support/temporary_folder.h"

namespace {

// One change, made afresh in a folder of its own.
class Scenario {
public:
    virtual ~Scenario() = default;
    // The file that the change replaces.
    virtual std::string File() const = 0;
    // Makes the change; true when the call reports success.
    virtual bool Change() = 0;
    // Whether the change reads back.
    virtual bool Holds() const = 0;
};

// In the store's layout, as a file it stamped always is.
constexpr char kHiveText[] =
    "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Book]\r\n\"Name\"=\"Livre\"\r\n\r\n";

class FreshHive : public Scenario {
public:
    explicit FreshHive(const TemporaryFolder& folder)
        : registryFolder_(folder.File("registry")), scope_(registryFolder_) {}
    std::string File() const override { return registryFolder_ + "/HKEY_CURRENT_USER.reg"; }
    bool Change() override {
        return SetBytes(platform::CurrentUserRoot(), "Pages", platform::kRegistryDword,
                        DwordBytes(120)) == platform::kRegistrySuccess;
    }
    bool Holds() const override {
        return QueryBytes(platform::CurrentUserRoot(), "Pages").bytes == DwordBytes(120);
    }

protected:
    const std::string registryFolder_;

private:
    RegistryFolderScope scope_;
};

// A hive another program wrote since the key was opened, so the change reads it first;
// stamped, it is the store's own, read in pages.
class ExistingHive : public FreshHive {
public:
    ExistingHive(const TemporaryFolder& folder, bool stamped) : FreshHive(folder) {
        std::filesystem::create_directory(registryFolder_);
        WriteTextFile(File(), kHiveText);
        platform::OpenRegistryKey(platform::CurrentUserRoot(), "Software\\Book",
                                  platform::kKeyAllAccess, key_.out());
        const std::string other = File() + ".other";
        WriteTextFile(other, kHiveText);
        // Written a minute ago, as far as its times tell, so the store need not compare its
        // bytes at each look: every try of the walk then makes the same calls.
        timespec minuteAgo{};
        clock_gettime(CLOCK_REALTIME, &minuteAgo);
        minuteAgo.tv_sec -= 60;
        const timespec times[2] = {minuteAgo, minuteAgo};
        EXPECT_EQ(utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
        if (stamped) {
            platform::posix_files::FileDescriptor file;
            EXPECT_EQ(platform::posix_files::OpenFile(other, O_RDONLY | O_CLOEXEC, 0, &file), 0);
            // A file system without user attributes keeps no stamp: the row is then the one
            // above.
            const int error = platform::posix_files::StampFile(
                file.get(), platform::posix_registry::kKeyOrderStamp);
            EXPECT_TRUE(error == 0 || error == ENOTSUP) << error;
        }
        std::filesystem::rename(other, File());
    }
    bool Change() override {
        return SetBytes(key_.handle, "Pages", platform::kRegistryDword, DwordBytes(120)) ==
               platform::kRegistrySuccess;
    }
    bool Holds() const override {
        return QueryBytes(key_.handle, "Pages").bytes == DwordBytes(120) &&
               QueryBytes(key_.handle, "Name").bytes == std::string("Livre", 6);
    }

private:
    Key key_;
};

class IniFile : public Scenario {
public:
    IniFile(const TemporaryFolder& folder, const char* existing) : path_(folder.File("p.ini")) {
        if (existing != nullptr) WriteTextFile(path_, existing);
    }
    std::string File() const override { return path_; }
    bool Change() override {
        return platform::WriteProfileEntry("ADRTP", "ExitCode", "0", path_.c_str());
    }
    bool Holds() const override {
        char buffer[16];
        platform::ReadProfileString("ADRTP", "ExitCode", "none", buffer, sizeof buffer,
                                    path_.c_str());
        return std::string(buffer) == "0";
    }

private:
    std::string path_;
};

struct FaultRow {
    const char* name;
    std::unique_ptr<Scenario> (*make)(const TemporaryFolder& folder);
};

void PrintTo(const FaultRow& row, std::ostream* out) { *out << row.name; }

const FaultRow kRows[] = {
    {"hive_value_on_a_fresh_hive",
     [](const TemporaryFolder& folder) -> std::unique_ptr<Scenario> {
         return std::make_unique<FreshHive>(folder);
     }},
    {"hive_value_on_an_existing_hive",
     [](const TemporaryFolder& folder) -> std::unique_ptr<Scenario> {
         return std::make_unique<ExistingHive>(folder, false);
     }},
    {"hive_value_on_a_stamped_hive",
     [](const TemporaryFolder& folder) -> std::unique_ptr<Scenario> {
         return std::make_unique<ExistingHive>(folder, true);
     }},
    {"ini_value_in_a_new_file",
     [](const TemporaryFolder& folder) -> std::unique_ptr<Scenario> {
         return std::make_unique<IniFile>(folder, nullptr);
     }},
    {"ini_value_in_an_existing_file",
     [](const TemporaryFolder& folder) -> std::unique_ptr<Scenario> {
         return std::make_unique<IniFile>(folder, "[parameters]\r\nmode=2\r\n");
     }},
};

std::optional<std::string> Contents(const std::string& path) {
    if (!std::filesystem::exists(path)) return std::nullopt;
    return ReadTextFile(path);
}

// The names beside the file other than the file and the hive's lock file.
std::set<std::string> Strays(const std::string& file) {
    const std::filesystem::path path(file);
    std::set<std::string> strays;
    if (!std::filesystem::exists(path.parent_path())) return strays;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name != path.filename().string() && name != path.filename().string() + ".lock") {
            strays.insert(name);
        }
    }
    return strays;
}

// Which call of its kind the step is: 1 for the first.
std::size_t CallNumber(const std::vector<SystemCall>& steps, std::size_t step) {
    return static_cast<std::size_t>(std::count(
        steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(step) + 1, steps[step]));
}

std::string Describe(const std::vector<SystemCall>& steps) {
    std::string text;
    for (const SystemCall step : steps) text += (text.empty() ? "" : " ") + SystemCallName(step);
    return text;
}

class FileFaults : public testing::TestWithParam<FaultRow> {};

TEST_P(FileFaults, EveryStepFailsCleanly) {
    FailingSystemCalls calls;
    std::vector<SystemCall> steps;
    {
        TemporaryFolder folder;
        const std::unique_ptr<Scenario> scenario = GetParam().make(folder);
        calls.Reset();
        ASSERT_TRUE(scenario->Change());
        steps = calls.calls();
        ASSERT_TRUE(scenario->Holds());
    }
    const auto rename = std::find(steps.rbegin(), steps.rend(), SystemCall::kRename);
    ASSERT_NE(rename, steps.rend()) << Describe(steps);
    const std::size_t committed = static_cast<std::size_t>(steps.rend() - rename) - 1;
    // A crash keeps the old file or the whole new one only when the new file reaches the
    // disk before the rename, and the folder's new entry after it.
    const auto firstAfterRename = steps.begin() + static_cast<std::ptrdiff_t>(committed) + 1;
    EXPECT_NE(std::find(steps.begin(), firstAfterRename, SystemCall::kSync), firstAfterRename)
        << Describe(steps);
    EXPECT_NE(std::find(firstAfterRename, steps.end(), SystemCall::kSync), steps.end())
        << Describe(steps);
    std::printf("%s: %zu steps, %zu before the change is in place: %s\n", GetParam().name,
                steps.size(), committed + 1, Describe(steps).c_str());

    for (const bool fromThenOn : {false, true}) {
        for (std::size_t step = 0; step < steps.size(); ++step) {
            SCOPED_TRACE("step " + std::to_string(step + 1) + " (" + SystemCallName(steps[step]) +
                         ") of " + Describe(steps) + (fromThenOn ? ", from then on" : ", once"));
            TemporaryFolder folder;
            const std::unique_ptr<Scenario> scenario = GetParam().make(folder);
            const std::optional<std::string> before = Contents(scenario->File());
            calls.Reset();
            calls.Fail(steps[step], CallNumber(steps, step), EIO, fromThenOn);
            const bool reported = scenario->Change();
            calls.Reset();

            if (step <= committed) {
                EXPECT_FALSE(reported);
                EXPECT_EQ(Contents(scenario->File()), before) << "the old file was changed";
                // Nor is it served from memory, whence a later change would write it.
                EXPECT_FALSE(scenario->Holds()) << "a change that failed reads back";
            } else {
                EXPECT_TRUE(reported);
                EXPECT_TRUE(scenario->Holds());
            }
            EXPECT_EQ(Strays(scenario->File()), std::set<std::string>{});
            EXPECT_TRUE(scenario->Change()) << "the next change";
            EXPECT_TRUE(scenario->Holds());
            EXPECT_EQ(Strays(scenario->File()), std::set<std::string>{});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, FileFaults, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<FaultRow>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
