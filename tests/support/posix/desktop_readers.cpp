/*
 * Runs desktop tools through CommandOutput and trims their output to the part a test compares.
 * Where that part is missing, it returns the whole output, so a failure shows the tool's own
 * words. The readers that take dataFolder set XDG_DATA_HOME to it for the tool alone.
 */
#include "tests/support/posix/desktop_readers.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tests/support/opener_registration.h"
#include "tests/support/posix/command_output.h"
#include "tests/support/temporary_folder.h"

namespace {

// Text without a newline comes back whole.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

std::string LauncherErrors(const std::string& launcherPath) {
    int status = 0;
    const std::string output =
        CommandOutput({"desktop-file-validate", launcherPath}, "desktop-file-utils", &status);
    // Warnings alone with exit code 0 count as no errors. Any "error" in the output, or a nonzero
    // exit, returns all of it.
    return status == 0 && output.find("error") == std::string::npos ? "" : output;
}

std::optional<RecordingOpener::Record> OpenedByGioLaunch(const std::string& launcherPath) {
    TemporaryFolder programs;
    // A symlink named xdg-open, with its folder put first on PATH below, makes the launcher's
    // xdg-open start the recorder.
    std::filesystem::create_symlink(OpenRecorderPath(), programs.path() / "xdg-open");
    // Made before gio launch runs; its record is awaited only after a zero exit.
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
    // "/tmp/a.webbook: Livre web" gives "Livre web". The last ": " is the one taken, and a line
    // without one comes back whole.
    return colon == std::string::npos ? line : line.substr(colon + 2);
}

std::string FileIconsByGio(const std::string& path, const std::string& dataFolder) {
    int status = 0;
    const std::string output =
        CommandOutput({"gio", "info", "-a", "standard::icon", path}, "libglib2.0-bin", &status,
                      {"XDG_DATA_HOME=" + dataFolder});
    const std::string label = "standard::icon: ";
    const std::size_t found = output.find(label);
    // Without the label, the whole output comes back, which then says what went wrong.
    return found == std::string::npos ? output : FirstLine(output.substr(found + label.size()));
}

std::string MissingMetadataStore() {
    int status = 0;
    // A trial session running true shows whether dbus-run-session works here at all.
    CommandOutput({"dbus-run-session", "--", "true"}, "dbus-bin", &status);
    if (status != 0) return "no D-Bus session can be started here (dbus-run-session, Debian dbus)";
    // The metadata store counts as installed when its D-Bus service file lies in either folder.
    for (const char* service : {"/usr/share/dbus-1/services/org.gtk.vfs.Metadata.service",
                                "/usr/local/share/dbus-1/services/org.gtk.vfs.Metadata.service"}) {
        if (std::filesystem::exists(service)) return "";
    }
    return "no GVfs metadata store is installed (gvfsd-metadata, Debian gvfs)";
}

std::map<std::string, std::string> GioMetadata(const std::string& path,
                                               const std::string& dataFolder) {
    int status = 0;
    std::istringstream lines(
        CommandOutput({"dbus-run-session", "--", "gio", "info", "-a", "metadata::*", path},
                      "dbus-bin gvfs", &status, {"XDG_DATA_HOME=" + dataFolder}));
    std::map<std::string, std::string> metadata;
    std::string line;
    while (std::getline(lines, line)) {
        // "  metadata::name: value", under "attributes:"; the bus's own lines are apart.
        const std::size_t separator = line.find(": ");
        if (line.rfind("  metadata::", 0) != 0 || separator == std::string::npos) continue;
        // "  metadata::trusted: true" gives "metadata::trusted" -> "true". The two-blank indent is
        // cut, and a repeated key keeps its last value.
        metadata[line.substr(2, separator - 2)] = line.substr(separator + 2);
    }
    return metadata;
}

std::string Sha256Sum(const std::string& path) {
    int status = 0;
    const std::string output = CommandOutput({"sha256sum", "--", path}, "coreutils", &status);
    // sha256sum prints the hash, blanks, then the path, so the text before the first blank is the
    // hash. On failure the whole output comes back. The "--" keeps a path that starts with '-'
    // from reading as an option.
    return status == 0 ? output.substr(0, output.find(' ')) : output;
}
