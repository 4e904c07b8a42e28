// Runs as an ordinary user (nobody, when the tests run as root) on files prepared in
// advance, as Windows would meet them: files the user may not write are left byte for
// byte, rewritten files keep their mode, what is not a regular file never blocks a run,
// a lock held by a stuck process never hangs one, links lead where they point but never
// make a lock file, and every step skipped says why on stderr. Each run must end within
// kRunBound.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/posix/installation_folders.h"
#include "tests/support/posix/ordinary_user.h"
#include "tests/support/posix/program_process.h"

namespace {

namespace fs = std::filesystem;

// Far beyond a run's lock waits of 10 seconds.
constexpr std::chrono::seconds kRunBound{40};

std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// A file of the ordinary user's, or of another user's (root's) when anotherUsers.
void MakeFile(const fs::path& path, const std::string& bytes, mode_t mode, bool anotherUsers) {
    std::ofstream(path, std::ios::binary) << bytes;
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    if (!anotherUsers) OrdinaryUser::Own(path);
}

struct FileState {
    std::string bytes;
    struct stat status {};
};

FileState StateOf(const fs::path& path) {
    FileState state;
    state.bytes = ReadBytes(path);
    lstat(path.c_str(), &state.status);
    return state;
}

class OrdinaryUserRun : public testing::Test {
protected:
    void SetUp() override { OrdinaryUser::Own(folders_.root.path()); }

    // Runs the program as the ordinary user; variables replace the installation's own.
    int Run(const std::vector<std::string>& arguments,
            const std::vector<std::string>& variables = {}) {
        // The consent dialog accepts; the end-of-extraction dialog keeps both options.
        std::vector<std::string> all =
            folders_.Variables(arguments[1] == "1" ? "click 1001; click 1" : "click 1");
        for (const std::string& variable : variables) {
            const std::string name = variable.substr(0, variable.find('=') + 1);
            bool replaced = false;
            for (std::string& set : all) {
                if (set.compare(0, name.size(), name) == 0) {
                    set = variable;
                    replaced = true;
                }
            }
            if (!replaced) all.push_back(variable);
        }
        const std::string errorsPath = folders_.root.File("errors.txt");
        const auto start = std::chrono::steady_clock::now();
        std::string ending;
        const int exitCode = WaitForProgramProcessWithin(
            OrdinaryUser::Start(arguments, all, errorsPath), kRunBound, &ending);
        elapsed_ = std::chrono::steady_clock::now() - start;
        errors_ = ReadBytes(errorsPath) + ending;
        return exitCode;
    }

    std::vector<std::string> Consent(std::vector<std::string> more = {}) const {
        std::vector<std::string> arguments = {"-mode",         "1",     "-autorunbookid", "livre",
                                              "-authoruserid", "auteur"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }
    std::vector<std::string> Setup(std::vector<std::string> more = {}) const {
        return SetupIn(folders_.install, std::move(more));
    }
    std::vector<std::string> SetupIn(const fs::path& install, std::vector<std::string> more) const {
        std::vector<std::string> arguments = SetupRunArguments(install);
        arguments.insert(arguments.end(), {"-rtpfilename", RunReport().string()});
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }
    fs::path RunReport() const { return folders_.root.path() / "rapport.ini"; }
    fs::path UserHive() const { return folders_.registry / "HKEY_CURRENT_USER.reg"; }

    // Shortcut files and launchers, which on the desktop stand for them.
    std::vector<fs::path> Shortcuts(const fs::path& folder) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const fs::path extension = entry.path().extension();
            if (extension == ".lnk" || extension == ".desktop") found.push_back(entry.path());
        }
        return found;
    }

    InstallationFolders folders_;
    std::string errors_;
    std::chrono::steady_clock::duration elapsed_{};
};

// Files made before the setup run: the reader script, the import marker and the run
// report. Where the user may not write one, it is left byte for byte and said; where the
// user may, it is rewritten and keeps its mode and owner.
struct PreparedFileCase {
    const char* name;
    const char* file;  // in the install folder, or the run report
    mode_t mode;
    bool anotherUsers;  // root's, in the user's folder; needs the tests to run as root
    bool written;
};

void PrintTo(const PreparedFileCase& row, std::ostream* output) { *output << row.name; }

class PreparedFile : public OrdinaryUserRun,
                     public testing::WithParamInterface<PreparedFileCase> {};

TEST_P(PreparedFile, IsLeftWhenTheUserMayNotWriteItAndKeepsItsModeWhenRewritten) {
    const PreparedFileCase& row = GetParam();
    if (row.anotherUsers && !OrdinaryUser::TestsRunAsRoot()) {
        GTEST_SKIP() << "another user's file needs root to make";
    }
    const fs::path file =
        std::string(row.file) == "rapport.ini" ? RunReport() : folders_.install / row.file;
    MakeFile(file, "[ADRTP]\r\nExitCode=7\r\n", row.mode, row.anotherUsers);
    const FileState before = StateOf(file);

    EXPECT_EQ(Run(Setup()), 1) << errors_;

    const FileState after = StateOf(file);
    EXPECT_EQ(after.status.st_mode, before.status.st_mode) << "the mode changed";
    EXPECT_EQ(after.status.st_uid, before.status.st_uid) << "the owner changed";
    if (row.written) {
        EXPECT_NE(after.bytes, before.bytes) << "not rewritten: " << errors_;
    } else {
        EXPECT_EQ(after.bytes, before.bytes);
        EXPECT_EQ(after.status.st_ino, before.status.st_ino) << "replaced";
        EXPECT_NE(errors_.find(file.string() + " cannot be written"), std::string::npos) << errors_;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PreparedFile,
    testing::Values(PreparedFileCase{"ReadOnlyReaderScript", "lecteur.js", 0444, false, false},
                    PreparedFileCase{"ReadOnlyImportMarker", "import.7xe", 0444, false, false},
                    PreparedFileCase{"ReadOnlyRunReport", "rapport.ini", 0444, false, false},
                    PreparedFileCase{"AnotherUsersReaderScript", "lecteur.js", 0644, true, false},
                    PreparedFileCase{"AnotherUsersImportMarker", "import.7xe", 0644, true, false},
                    PreparedFileCase{"AnotherUsersRunReport", "rapport.ini", 0644, true, false},
                    PreparedFileCase{"PrivateReaderScript", "lecteur.js", 0600, false, true},
                    PreparedFileCase{"GroupReadableImportMarker", "import.7xe", 0640, false, true},
                    PreparedFileCase{"PrivateRunReport", "rapport.ini", 0600, false, true}),
    [](const testing::TestParamInfo<PreparedFileCase>& row) { return row.param.name; });

// No write permission bit makes a file read-only for root too, as a read-only file is
// for every user on Windows.
TEST_F(OrdinaryUserRun, AReadOnlyReaderScriptIsLeftByRootToo) {
    const fs::path script = folders_.install / "lecteur.js";
    MakeFile(script, "ancien", 0444, true);
    std::string ending;
    EXPECT_EQ(WaitForProgramProcessWithin(
                  StartProgramProcess(Setup(), folders_.Variables("click 1"), "/dev/null"),
                  kRunBound, &ending),
              1)
        << ending;
    EXPECT_EQ(ReadBytes(script), "ancien");
}

// A name of 248 bytes is allowed by the file system; its temporary must be too.
TEST_F(OrdinaryUserRun, ARunReportWithALongNameIsWritten) {
    const fs::path report = folders_.root.path() / (std::string(244, 'r') + ".ini");
    EXPECT_EQ(Run(Consent({"-rtpfilename", report.string()})), 1) << errors_;
    EXPECT_EQ(ReadBytes(report), "[ADRTP]\r\nExitCode=0\r\n") << errors_;
}

// A FIFO wherever the program reads or writes a file: the run neither blocks on it nor
// replaces it, and says why.
struct FifoCase {
    const char* name;
    const char* fifo;  // below the installation's root folder
    bool setup;
    std::vector<std::string> more;  // arguments; "@" stands for the root folder
    bool ownDesktop;  // the desktop found through the user-dirs file of a home of its own
};

void PrintTo(const FifoCase& row, std::ostream* output) { *output << row.name; }

class Fifo : public OrdinaryUserRun, public testing::WithParamInterface<FifoCase> {};

TEST_P(Fifo, NeverBlocksARun) {
    const FifoCase& row = GetParam();
    const fs::path root = folders_.root.path();
    std::vector<std::string> variables;
    if (row.ownDesktop) {
        fs::create_directories(root / "home" / "Desktop");
        fs::create_directories(root / "config");
        OrdinaryUser::Own(root);
        variables = {"WEBBOOK_DESKTOP_DIR=", "HOME=" + (root / "home").string(),
                     "XDG_CONFIG_HOME=" + (root / "config").string()};
    }
    const fs::path fifo = root / row.fifo;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    std::vector<std::string> more;
    for (const std::string& argument : row.more) {
        more.push_back(argument[0] == '@' ? root.string() + argument.substr(1) : argument);
    }

    EXPECT_EQ(Run(row.setup ? Setup(more) : Consent(more), variables), 1) << errors_;
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_NE(errors_.find(fifo.string()), std::string::npos) << errors_;
    EXPECT_NE(errors_.find("not a regular file"), std::string::npos) << errors_;
}

INSTANTIATE_TEST_SUITE_P(
    Places, Fifo,
    testing::Values(
        FifoCase{"UserHive", "registry/HKEY_CURRENT_USER.reg", false, {}, false},
        FifoCase{"ClassesHive", "registry/HKEY_CLASSES_ROOT.reg", true, {}, false},
        FifoCase{"ParametersFile",
                 "parametres.ini",
                 false,
                 {"-parametersfilepath", "@/parametres.ini"},
                 false},
        FifoCase{"RunReport", "rapport.ini", false, {"-rtpfilename", "@/rapport.ini"}, false},
        FifoCase{"ReaderScript", "install/lecteur.js", true, {}, false},
        FifoCase{"ReaderScriptTemporary", "install/.lecteur.js.webbook-new", true, {}, false},
        FifoCase{"HiveTemporary", "registry/.HKEY_CURRENT_USER.reg.webbook-new", false, {}, false},
        FifoCase{"UserDirsFile", "config/user-dirs.dirs", true, {}, true}),
    [](const testing::TestParamInfo<FifoCase>& row) { return row.param.name; });

// A lock file or a temporary held by a stuck process: the run waits a while, then ends,
// says so, and leaves the file the lock guards as it was, or, for the consent lock, goes
// on without it.
struct HeldLockCase {
    const char* name;
    const char* held;     // below the installation's root folder
    const char* guarded;  // the file left as it was; empty: the run goes on
    bool setup;
    const char* said;
};

void PrintTo(const HeldLockCase& row, std::ostream* output) { *output << row.name; }

class HeldLock : public OrdinaryUserRun, public testing::WithParamInterface<HeldLockCase> {};

TEST_P(HeldLock, EndsTheRunAloudAndLosesNothing) {
    const HeldLockCase& row = GetParam();
    const fs::path root = folders_.root.path();
    ASSERT_EQ(Run(Consent()), 1) << errors_;
    ASSERT_EQ(Run(Setup()), 1) << errors_;
    const fs::path held = root / row.held;
    MakeFile(held, "", 0600, false);
    const int holder = open(held.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    const fs::path guarded = root / row.guarded;
    const std::string before = *row.guarded != '\0' ? ReadBytes(guarded) : std::string();

    // Values unlike the first runs', so that a change would show.
    const int exitCode =
        Run(row.setup ? Setup({"-autorunbookid", "autre"}) : Consent({"-authoruserid", "nouvel"}));
    close(holder);

    EXPECT_EQ(exitCode, 1) << errors_;
    EXPECT_NE(errors_.find(row.said), std::string::npos) << errors_;
    if (*row.guarded != '\0') {
        EXPECT_EQ(ReadBytes(guarded), before);
    } else {
        EXPECT_NE(ReadBytes(UserHive()).find("nouvel"), std::string::npos) << "the record is lost";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Locks, HeldLock,
    testing::Values(HeldLockCase{"HiveLock", "registry/HKEY_CURRENT_USER.reg.lock",
                                 "registry/HKEY_CURRENT_USER.reg", false,
                                 "held its lock for 10 seconds"},
                    HeldLockCase{"HiveTemporary", "registry/.HKEY_CURRENT_USER.reg.webbook-new",
                                 "registry/HKEY_CURRENT_USER.reg", false,
                                 ".HKEY_CURRENT_USER.reg.webbook-new is in the way (another "
                                 "process held its lock for 10 seconds without changing the "
                                 "file)"},
                    HeldLockCase{"ReaderScriptTemporary", "install/.lecteur.js.webbook-new",
                                 "install/lecteur.js", true,
                                 ".lecteur.js.webbook-new is in the way (another process held "
                                 "its lock for 10 seconds without changing the file)"},
                    HeldLockCase{"ConsentLock", "registry/webbook-autorun-consent-record.lock", "",
                                 false, "not had within 10 seconds"}),
    [](const testing::TestParamInfo<HeldLockCase>& row) { return row.param.name; });

// Symbolic links: a lock file is never made through one; a hive reached through one is
// changed where it is, and the link stays.
struct LinkCase {
    const char* name;
    const char* link;   // below the registry folder
    bool targetExists;  // a hive at the target, or nothing (a dangling link)
    const char* said;   // empty: nothing to say
};

void PrintTo(const LinkCase& row, std::ostream* output) { *output << row.name; }

class Link : public OrdinaryUserRun, public testing::WithParamInterface<LinkCase> {};

TEST_P(Link, LeadsWhereItPointsButNeverMakesALock) {
    const LinkCase& row = GetParam();
    const fs::path elsewhere = folders_.root.path() / "ailleurs";
    fs::create_directory(elsewhere);
    OrdinaryUser::Own(elsewhere);
    const fs::path target = elsewhere / "cible";
    if (row.targetExists) MakeFile(target, "REGEDIT4\r\n", 0600, false);
    const fs::path link = folders_.registry / row.link;
    fs::create_symlink(target, link);
    OrdinaryUser::Own(folders_.registry);

    EXPECT_EQ(Run(Consent()), 1) << errors_;

    EXPECT_TRUE(fs::is_symlink(link));
    if (row.targetExists) {
        EXPECT_NE(ReadBytes(target).find("auteur"), std::string::npos) << errors_;
        EXPECT_EQ(errors_, "");
    } else {
        EXPECT_FALSE(fs::exists(target)) << "a lock file was made through the link";
        EXPECT_NE(errors_.find(row.said), std::string::npos) << errors_;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, Link,
    testing::Values(LinkCase{"Hive", "HKEY_CURRENT_USER.reg", true, ""},
                    LinkCase{"HiveLock", "HKEY_CURRENT_USER.reg.lock", false, "cannot be locked"},
                    LinkCase{"ConsentLock", "webbook-autorun-consent-record.lock", false,
                             "cannot be used"}),
    [](const testing::TestParamInfo<LinkCase>& row) { return row.param.name; });

// The lock of a hive is named for where the hive is, however long that name: cut, with a
// hash, as the temporaries are.
TEST_F(OrdinaryUserRun, AHiveLinkedToALongNameIsUpdated) {
    for (const std::size_t length : {251u, 255u}) {
        SCOPED_TRACE(length);
        const fs::path elsewhere = folders_.root.path() / ("ailleurs" + std::to_string(length));
        fs::create_directory(elsewhere);
        const fs::path target = elsewhere / std::string(length, 'h');
        MakeFile(target, "REGEDIT4\r\n", 0600, false);
        OrdinaryUser::Own(elsewhere);
        fs::create_directories(folders_.registry);
        fs::remove(UserHive());
        fs::create_symlink(target, UserHive());
        OrdinaryUser::Own(folders_.registry);

        EXPECT_EQ(Run(Consent()), 1) << errors_;

        EXPECT_NE(ReadBytes(target).find("auteur"), std::string::npos) << errors_;
        EXPECT_EQ(errors_, "");
    }
}

// Links in a sticky folder that anyone may write, as /tmp: followed only when they are the
// user's or the folder's owner's, as the kernel has it for open(); another user's may have
// been planted to turn the reader script and the run report onto the user's own files.
enum class LinkOwner { kAnotherUser, kTheUser, kTheFoldersOwner };

struct SharedFolderLinkCase {
    const char* name;
    LinkOwner owner;
    bool followed;
};

void PrintTo(const SharedFolderLinkCase& row, std::ostream* output) { *output << row.name; }

class SharedFolderLink : public OrdinaryUserRun,
                         public testing::WithParamInterface<SharedFolderLinkCase> {};

TEST_P(SharedFolderLink, IsFollowedOnlyWhenTheUsersOrTheFoldersOwners) {
    const SharedFolderLinkCase& row = GetParam();
    if (!OrdinaryUser::TestsRunAsRoot()) GTEST_SKIP() << "another user's link needs root to make";
    constexpr uid_t kAnotherUser = 4242;
    const fs::path shared = folders_.root.path() / "partage";  // root's, as /tmp is
    fs::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const fs::path own = folders_.root.path() / "prive";
    fs::create_directory(own);
    const fs::path precious = own / "precieux.txt";
    const fs::path notes = own / "notes.ini";
    MakeFile(precious, "secret", 0600, false);
    MakeFile(notes, "[notes]\r\n", 0600, false);
    OrdinaryUser::Own(own);
    const uid_t owner = row.owner == LinkOwner::kAnotherUser ? kAnotherUser
                        : row.owner == LinkOwner::kTheUser   ? OrdinaryUser::Id()
                                                             : 0;
    const fs::path scriptLink = shared / "lecteur.js";
    const fs::path reportLink = shared / "rapport.ini";
    for (const auto& [link, target] :
         {std::pair{scriptLink, precious}, std::pair{reportLink, notes}}) {
        fs::create_symlink(target, link);
        ASSERT_EQ(lchown(link.c_str(), owner, owner), 0);
    }

    std::vector<std::string> arguments = SetupRunArguments(shared);
    arguments.insert(arguments.end(), {"-rtpfilename", reportLink.string()});
    EXPECT_EQ(Run(arguments), 1) << errors_;

    EXPECT_TRUE(fs::is_symlink(scriptLink));
    EXPECT_TRUE(fs::is_symlink(reportLink));
    if (row.followed) {
        EXPECT_NE(ReadBytes(precious).find("var WebBookID"), std::string::npos) << errors_;
        EXPECT_NE(ReadBytes(notes).find("ExitCode=0"), std::string::npos) << errors_;
    } else {
        EXPECT_EQ(ReadBytes(precious), "secret");
        EXPECT_EQ(ReadBytes(notes), "[notes]\r\n");
        for (const fs::path& link : {scriptLink, reportLink}) {
            EXPECT_NE(errors_.find(link.string() +
                                   " cannot be written: a symbolic link that is not followed"),
                      std::string::npos)
                << errors_;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Owners, SharedFolderLink,
    testing::Values(SharedFolderLinkCase{"AnotherUsers", LinkOwner::kAnotherUser, false},
                    SharedFolderLinkCase{"TheUsers", LinkOwner::kTheUser, true},
                    SharedFolderLinkCase{"TheFoldersOwners", LinkOwner::kTheFoldersOwner, true}),
    [](const testing::TestParamInfo<SharedFolderLinkCase>& row) { return row.param.name; });

// Shortcuts that cannot be made say why, and none is ever made without its target.
struct SkippedShortcutCase {
    const char* name;
    const char* installName;  // the install folder's name, below the root folder
    std::vector<std::string> more;
    const char* said;
};

void PrintTo(const SkippedShortcutCase& row, std::ostream* output) { *output << row.name; }

class SkippedShortcut : public OrdinaryUserRun,
                        public testing::WithParamInterface<SkippedShortcutCase> {};

TEST_P(SkippedShortcut, IsSaidAndLeavesNoShortcut) {
    const SkippedShortcutCase& row = GetParam();
    const fs::path install = folders_.root.path() / row.installName;
    fs::create_directories(install);
    OrdinaryUser::Own(install);

    EXPECT_EQ(Run(SetupIn(install, row.more)), 1) << errors_;

    EXPECT_EQ(Shortcuts(install).size() + Shortcuts(folders_.desktop).size(), 0u) << errors_;
    std::size_t said = 0;
    for (std::size_t at = errors_.find(row.said); at != std::string::npos;
         at = errors_.find(row.said, at + 1)) {
        ++said;
    }
    EXPECT_EQ(said, 2u) << "one line for each shortcut: " << errors_;
}

INSTANTIATE_TEST_SUITE_P(
    Shortcuts, SkippedShortcut,
    testing::Values(SkippedShortcutCase{"PathsTooLong",
                                        "install",
                                        {"-openshortcutname", std::string(250, 'o'),
                                         "-desktopshortcutname", std::string(250, 'd')},
                                        "not made: its path is longer than 259 characters"},
                    SkippedShortcutCase{"InstallFolderNotUtf8", "livre\xff", {}, "not valid text"}),
    [](const testing::TestParamInfo<SkippedShortcutCase>& row) { return row.param.name; });

}  // namespace
