#include "platform/posix/shell/launcher_trust.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/posix/files/file_io.h"
#include "platform/posix/files/home_folder.h"
#include "platform/posix/shell/helper_program.h"
#include "platform/posix/shell/sha256.h"
#include "platform/posix/status/system_status.h"

namespace platform::posix_shell_link {
namespace {

constexpr char kMetadataProgram[] = "gio";
// The metadata store answers in milliseconds; starting it on the session's first use takes
// a few hundred.
constexpr std::chrono::milliseconds kMarkingBound{5000};

struct Mark {
    const char* attribute;
    std::string value;
};

// A store that was not there, or did not answer in time, is not asked again by this run.
bool markingGivenUp = false;

// Where GIO's metadata store is reached: the session bus of DBUS_SESSION_BUS_ADDRESS, or
// the user's bus socket in XDG_RUNTIME_DIR. Without either, GIO keeps no marks, and `gio`
// could only fail, or start a bus of its own.
bool SessionBusRuns() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') return true;
    const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    if (runtimeFolder == nullptr || *runtimeFolder != '/') return false;
    struct stat status;
    return posix_files::StatusAt(std::string(runtimeFolder) + "/bus", &status) == 0 &&
           S_ISSOCK(status.st_mode);
}

// True when the path leads to a regular file holding these bytes, whose identity is then
// given.
bool HoldsBytes(const std::string& path, const std::string& bytes,
                posix_files::FileIdentity* identity) {
    posix_files::WholeFile file;
    if (posix_files::ReadWholeFile(path, &file) != 0 || file.bytes != bytes) return false;
    *identity = file.identity;
    return true;
}

std::chrono::milliseconds TimeLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left > std::chrono::milliseconds::zero() ? left : std::chrono::milliseconds::zero();
}

// Runs `gio set` with these arguments after its name, within what is left until the
// deadline. A store that fails or stops answering is given up for the run; only the wait
// is said: no store (no GVfs, or a desktop that keeps no such marks) is no fault of the run.
bool SetAttribute(std::vector<std::string> arguments, const std::string& path,
                  std::chrono::steady_clock::time_point deadline) {
    if (markingGivenUp) return false;
    arguments.insert(arguments.begin(), {kMetadataProgram, "set"});
    std::string failure;
    if (posix_shell::RunHelperProgram(arguments, TimeLeft(deadline), &failure)) return true;
    markingGivenUp = true;
    if (TimeLeft(deadline) == std::chrono::milliseconds::zero()) {
        posix_status::Diagnose("launcher " + path + " is not marked trusted: " + kMetadataProgram +
                               " " + failure);
    }
    return false;
}

}  // namespace

void MarkLauncherTrusted(const std::string& path, const std::string& bytes) {
    if (markingGivenUp || !SessionBusRuns()) return;
    std::string fullPath = path;
    // gio reads a name with a colon as an address, and one with a dash as an option.
    if (!posix_folders::AbsolutePath(&fullPath)) return;
    posix_files::FileIdentity written;
    if (!HoldsBytes(fullPath, bytes, &written)) return;

    const std::vector<Mark> marks = {
        {"metadata::trusted", "true"},
        {"metadata::caja-trusted-launcher", "true"},
        {"metadata::xfce-exe-checksum", posix_shell::Sha256Hex(bytes)}};
    const auto deadline = std::chrono::steady_clock::now() + kMarkingBound;
    bool marked = false;
    for (const Mark& mark : marks) {
        if (!SetAttribute({"-t", "string", fullPath, mark.attribute, mark.value}, fullPath,
                          deadline)) {
            break;
        }
        marked = true;
    }
    // The store keeps marks by name: a file put in the launcher's place meanwhile would
    // carry them.
    posix_files::FileIdentity now;
    if (!marked || (HoldsBytes(fullPath, bytes, &now) && now == written)) return;
    posix_status::Diagnose("launcher " + fullPath +
                           " was replaced while it was marked trusted: the marks are taken off");
    const auto undoDeadline = std::chrono::steady_clock::now() + kMarkingBound;
    for (const Mark& mark : marks) {
        std::string failure;
        posix_shell::RunHelperProgram({kMetadataProgram, "set", "-d", fullPath, mark.attribute},
                                      TimeLeft(undoDeadline), &failure);
    }
}

}  // namespace platform::posix_shell_link
