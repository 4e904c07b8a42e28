/*
 * Gives a test its own desktop and reads the launchers on it. TestDesktop points
 * WEBBOOK_DESKTOP_DIR at a fresh /tmp folder while it lives. ReadDesktopShortcut takes a
 * launcher's Icon value from its text, then starts the launcher with gio launch. An xdg-open
 * symlink placed first on PATH leads to the open recorder, and the file the recorder writes gives
 * the opened path. WithLaunchers adds to a list of expected file names the launcher that
 * accompanies each shortcut.
 */
#include "tests/support/test_desktop.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "tests/support/opener_registration.h"
#include "tests/support/posix/command_output.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_environment.h"

namespace {

// The launcher's Icon value, its escapes read as desktop entries have them.
std::string IconOf(const std::string& launcher) {
    std::istringstream lines(ReadTextFile(launcher));
    for (std::string line; std::getline(lines, line);) {
        // Only the first Icon= line counts; a launcher with none gives an empty string.
        if (line.rfind("Icon=", 0) != 0) continue;
        std::string icon;
        for (std::size_t index = 5; index < line.size(); ++index) {
            // A backslash at the very end of the line is kept as it is.
            if (line[index] != '\\' || index + 1 == line.size()) {
                icon += line[index];
                continue;
            }
            const char escaped = line[++index];
            // Example: "My\sBook" gives "My Book", and "\\" gives one backslash, since any other
            // escaped character stands for itself.
            icon += escaped == 's'   ? ' '
                    : escaped == 'n' ? '\n'
                    : escaped == 't' ? '\t'
                    : escaped == 'r' ? '\r'
                                     : escaped;
        }
        return icon;
    }
    return "";
}

}  // namespace

TestDesktop::TestDesktop(std::vector<std::string> baseNames) : baseNames_(std::move(baseNames)) {
    char pattern[] = "/tmp/webbook_desktop_XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot create a desktop folder");
    folder_ = pattern;
    // The folder is published in this process's environment, so runs started from here inherit it.
    SetTestVariable("WEBBOOK_DESKTOP_DIR", folder_);
}

std::vector<std::string> WithLaunchers(std::vector<std::string> fileNames) {
    const std::string extension = ".lnk";
    // The count is fixed before the loop, so appended launcher names are never visited.
    const std::size_t count = fileNames.size();
    for (std::size_t index = 0; index < count; ++index) {
        const std::string& name = fileNames[index];
        // Example: {"b.txt", "a.lnk"} becomes {"a.desktop", "a.lnk", "b.txt"}; a name that is only
        // ".lnk" gets no launcher.
        if (name.size() > extension.size() &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
            fileNames.push_back(name.substr(0, name.size() - extension.size()) + ".desktop");
        }
    }
    std::sort(fileNames.begin(), fileNames.end());
    return fileNames;
}

std::string DesktopShortcutFile(const std::string& name) { return name + ".desktop"; }

LinkReading ReadDesktopShortcut(const std::string& path) {
    LinkReading reading;
    if (!std::filesystem::exists(path)) {
        reading.output = "no launcher " + path;
        return reading;
    }
    reading.iconLocation = IconOf(path);
    // The target as the desktop opens it: gio launch, with the recorder as xdg-open.
    TemporaryFolder programs;
    // With this folder first on PATH, any xdg-open the launch runs resolves to the recorder.
    std::filesystem::create_symlink(OpenRecorderPath(), programs.path() / "xdg-open");
    const std::string record = programs.File("opened.txt");
    const char* searchPath = std::getenv("PATH");
    int status = 0;
    // XDG_CACHE_HOME keeps any cache writes inside the temporary folder.
    reading.output = CommandOutput(
        {"gio", "launch", path}, "libglib2.0-bin", &status,
        {"PATH=" + programs.path().string() + ":" + (searchPath ? searchPath : "/usr/bin:/bin"),
         "XDG_CACHE_HOME=" + programs.File("cache"), "WEBBOOK_TEST_OPEN_RECORD=" + record,
         "WEBBOOK_TEST_OPEN_SHORTCUT="});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The launched program may still be running after gio returns, so the record is awaited for up
    // to 5 seconds; a failed gio skips the wait.
    while (status == 0 && !std::filesystem::exists(record) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // With no record, the reading keeps the command output but has no local path.
    if (!std::filesystem::exists(record)) return reading;
    std::istringstream lines(ReadTextFile(record));
    std::string count;
    std::getline(lines, count);
    std::getline(lines, reading.localPath);
    // The path from the record's second line is kept only when the first line reads "arguments 1";
    // any other count is reported and the path cleared.
    if (count != "arguments 1") {
        reading.output += "the launcher gave xdg-open " + count + "\n";
        reading.localPath.clear();
    }
    return reading;
}

TestDesktop::~TestDesktop() {
    ClearTestVariable("WEBBOOK_DESKTOP_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}
