#include "tests/support/posix/desktop_readers.h"

#include <cstdlib>
#include <filesystem>

#include "tests/support/opener_registration.h"
#include "tests/support/posix/command_output.h"
#include "tests/support/temporary_folder.h"

namespace {

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

std::string LauncherErrors(const std::string& launcherPath) {
    int status = 0;
    const std::string output =
        CommandOutput({"desktop-file-validate", launcherPath}, "desktop-file-utils", &status);
    return status == 0 && output.find("error") == std::string::npos ? "" : output;
}

std::optional<RecordingOpener::Record> OpenedByGioLaunch(const std::string& launcherPath) {
    TemporaryFolder programs;
    std::filesystem::create_symlink(OpenRecorderPath(), programs.path() / "xdg-open");
    const RecordingOpener opener;
    const char* path = std::getenv("PATH");
    int status = 0;
    // GLib keeps a cache of its own: in the test's folder, not the user's.
    const std::string output = CommandOutput(
        {"gio", "launch", launcherPath}, "libglib2.0-bin", &status,
        {"PATH=" + programs.path().string() + ":" + (path != nullptr ? path : "/usr/bin:/bin"),
         "XDG_CACHE_HOME=" + (programs.path() / "cache").string()});
    if (status != 0) return std::nullopt;
    return opener.WaitForRecord();
}

std::string FileTypeByXdgMime(const std::string& path, const std::string& dataFolder) {
    int status = 0;
    return FirstLine(CommandOutput({"xdg-mime", "query", "filetype", path},
                                   "xdg-utils shared-mime-info", &status,
                                   {"XDG_DATA_HOME=" + dataFolder}));
}

std::string FrenchTypeDescription(const std::string& path, const std::string& dataFolder) {
    int status = 0;
    const std::string line =
        FirstLine(CommandOutput({"mimetype", "--describe", "--language=fr", path},
                                "libfile-mimeinfo-perl", &status, {"XDG_DATA_HOME=" + dataFolder}));
    const std::size_t colon = line.rfind(": ");
    return colon == std::string::npos ? line : line.substr(colon + 2);
}
