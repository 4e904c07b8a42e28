// Launchers the program makes are marked trusted in the user's GIO metadata store, where
// GNOME's desktop icons, Caja and Thunar look for the marks, and only for the bytes the run
// wrote. Where no session bus runs, nothing is started or waited for; a store that does not
// answer costs the run its bound once, not once a mark.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/posix/desktop_readers.h"
#include "tests/support/posix/installation_folders.h"
#include "tests/support/posix/program_process.h"
#include "tests/support/program_runner.h"
#include "tests/support/temporary_folder.h"

namespace {

constexpr char kDesktopShortcut[] = "text 1005 \"livre Web\"; click 1007; click 1";
constexpr char kTrusted[] = "metadata::trusted";
constexpr char kCajaTrusted[] = "metadata::caja-trusted-launcher";
constexpr char kXfceChecksum[] = "metadata::xfce-exe-checksum";

std::vector<std::filesystem::path> LaunchersIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> launchers;
    for (const std::string& name : FileNames(folder)) {
        if (name.size() > 8 && name.compare(name.size() - 8, 8, ".desktop") == 0) {
            launchers.push_back(folder / name);
        }
    }
    return launchers;
}

std::string TestPath() {
    const char* path = std::getenv("PATH");
    return path != nullptr ? path : "/usr/bin:/bin";
}

// A `gio` of the test's, first on PATH, that notes its arguments on a line of "<itself>.starts"
// and then runs body.
std::string GioOfTheTest(const TemporaryFolder& folder, const std::string& body) {
    const std::string gio = folder.File("gio");
    WriteTextFile(gio, "#!/bin/sh\necho \"$*\" >> \"$0.starts\"\n" + body + "\n");
    std::filesystem::permissions(gio, std::filesystem::perms::owner_all);
    return folder.path().string() + ":" + TestPath();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

std::string ReadIfThere(const std::string& path) {
    return std::filesystem::exists(path) ? ReadTextFile(path) : "";
}

// Setup run with the desktop shortcut, in a D-Bus session of its own where the test has
// one; what it said on stderr.
std::string RunSetup(const InstallationFolders& folders, std::vector<std::string> variables,
                     bool inSession) {
    std::vector<std::string> all = folders.Variables(kDesktopShortcut);
    all.insert(all.end(), variables.begin(), variables.end());
    std::vector<std::string> command = {ProgramPath()};
    if (inSession) command.insert(command.begin(), {"/usr/bin/env", "dbus-run-session", "--"});
    const std::string errors = folders.root.File("errors.txt");
    std::string said;
    const pid_t run = StartCommandProcess(command, SetupRunArguments(folders.install), all, errors);
    EXPECT_EQ(WaitForProgramProcessWithin(run, std::chrono::seconds(60), &said), 1) << said;
    return ReadTextFile(errors) + said;
}

// The program's own lines, apart from what the bus daemon says.
std::string ProgramLines(const std::string& said) {
    std::string lines;
    for (const std::string& line : Lines(said)) {
        if (line.rfind("webbook-autorun: ", 0) == 0) lines += line + "\n";
    }
    return lines;
}

TEST(LauncherTrust, EachLauncherTheRunWroteCarriesTheThreeMarksForItsBytes) {
    const std::string missing = MissingMetadataStore();
    if (!missing.empty()) GTEST_SKIP() << missing;
    InstallationFolders folders;
    // Someone's launcher under the shortcut's name: the run's takes the next name, and theirs
    // gets no mark.
    const std::string theirs = (folders.desktop / "livre Web.desktop").string();
    WriteTextFile(theirs, "[Desktop Entry]\nType=Application\nName=autre\nExec=autre\n");

    EXPECT_EQ(ProgramLines(RunSetup(folders, {}, true)), "");

    std::vector<std::filesystem::path> made = LaunchersIn(folders.install);
    made.push_back(folders.desktop / "livre Web (0).desktop");
    ASSERT_EQ(made.size(), 2u);
    for (const auto& launcher : made) {
        const auto metadata = GioMetadata(launcher.string(), folders.data.string());
        EXPECT_EQ(metadata.count(kTrusted) ? metadata.at(kTrusted) : "", "true") << launcher;
        EXPECT_EQ(metadata.count(kCajaTrusted) ? metadata.at(kCajaTrusted) : "", "true")
            << launcher;
        const std::string checksum =
            metadata.count(kXfceChecksum) ? metadata.at(kXfceChecksum) : "";
        EXPECT_EQ(checksum, Sha256Sum(launcher.string())) << launcher;
        EXPECT_EQ(checksum.size(), 64u) << launcher;
    }
    EXPECT_TRUE(GioMetadata(theirs, folders.data.string()).empty());
}

// The store keeps marks by name: a file put in the launcher's place while it is marked would
// be trusted in its stead, so the run takes the marks off again and says so.
TEST(LauncherTrust, ALauncherReplacedWhileItIsMarkedLosesTheMarks) {
    const std::string missing = MissingMetadataStore();
    if (!missing.empty()) GTEST_SKIP() << missing;
    InstallationFolders folders;
    TemporaryFolder programs;
    // At its first start, for the install folder's launcher, another file takes its place.
    const std::string path = GioOfTheTest(
        programs,
        "if [ ! -e \"$0.done\" ]; then : > \"$0.done\"\n"
        "  printf '[Desktop Entry]\\nType=Application\\nName=autre\\nExec=autre\\n' > \"$4.new\"\n"
        "  mv \"$4.new\" \"$4\"\nfi\n"
        "PATH=\"$REAL_PATH\" exec gio \"$@\"");

    const std::string said =
        ProgramLines(RunSetup(folders, {"PATH=" + path, "REAL_PATH=" + TestPath()}, true));

    const std::vector<std::filesystem::path> installed = LaunchersIn(folders.install);
    ASSERT_EQ(installed.size(), 1u);
    EXPECT_NE(ReadTextFile(installed[0].string()).find("Name=autre"), std::string::npos);
    EXPECT_TRUE(GioMetadata(installed[0].string(), folders.data.string()).empty());
    EXPECT_EQ(Lines(said).size(), 1u) << said;
    EXPECT_NE(said.find("was replaced while it was marked trusted"), std::string::npos) << said;
    // The desktop's, left alone, is marked.
    const auto desktop =
        GioMetadata((folders.desktop / "livre Web.desktop").string(), folders.data.string());
    EXPECT_EQ(desktop.count(kTrusted) ? desktop.at(kTrusted) : "", "true");
}

// A unix socket named bus in a fresh folder, as the user's bus has in XDG_RUNTIME_DIR.
void MakeBusSocket(const std::string& path) {
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    EXPECT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(listener);  // the name stays
}

TEST(LauncherTrust, WithoutASessionNothingIsStartedAndAStoreThatHangsIsGivenUpOnce) {
    struct Case {
        const char* what;
        bool busAddress;
        bool busSocket;
        const char* gio;
        std::size_t starts;
        std::chrono::seconds within;
        const char* said;
    };
    const Case cases[] = {
        {"no session bus", false, false, "exec sleep 30", 0, std::chrono::seconds(3), ""},
        {"the user's bus socket", false, true, "exit 0", 6, std::chrono::seconds(3), ""},
        {"a bus without a store", true, false, "exit 1", 1, std::chrono::seconds(3), ""},
        {"a store that does not answer", true, false, "exec sleep 30", 1, std::chrono::seconds(9),
         "is not marked trusted: gio did not end within"},
    };
    for (const Case& test : cases) {
        InstallationFolders folders;
        TemporaryFolder programs;
        TemporaryFolder runtime;
        if (test.busSocket) MakeBusSocket(runtime.File("bus"));
        const std::vector<std::string> variables = {
            "PATH=" + GioOfTheTest(programs, test.gio),
            std::string("DBUS_SESSION_BUS_ADDRESS=") +
                (test.busAddress ? "unix:path=" + runtime.File("none") : ""),
            "XDG_RUNTIME_DIR=" + runtime.path().string()};

        const auto start = std::chrono::steady_clock::now();
        const std::string said = RunSetup(folders, variables, false);
        EXPECT_LT(std::chrono::steady_clock::now() - start, test.within) << test.what;

        const std::vector<std::string> starts = Lines(ReadIfThere(programs.File("gio.starts")));
        EXPECT_EQ(starts.size(), test.starts) << test.what;
        for (const std::string& line : starts) {
            EXPECT_EQ(line.rfind("set -t string /", 0), 0u) << test.what << ": " << line;
        }
        if (*test.said == '\0') {
            EXPECT_EQ(said, "") << test.what;
        } else {
            EXPECT_EQ(Lines(said).size(), 1u) << test.what << ": " << said;
            EXPECT_NE(said.find(test.said), std::string::npos) << test.what << ": " << said;
        }
        // The shortcuts are made whatever became of the marks.
        EXPECT_EQ(LaunchersIn(folders.desktop).size(), 1u) << test.what;
        EXPECT_EQ(LaunchersIn(folders.install).size(), 1u) << test.what;
    }
}

}  // namespace
