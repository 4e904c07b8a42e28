#include "removal/installed_files.h"

#include <string>

#include "common/text_digest.h"
#include "platform/diagnostics.h"
#include "platform/file_removal.h"
#include "platform/shortcut_launcher.h"
#include "registry/registry_layout.h"
#include "registry/string_value.h"
#include "removal/shortcut_target.h"

namespace {

// Far beyond a launcher, a reader script or a marker of setup's: a larger file is another.
constexpr std::size_t kLargestFile = 1 << 20;

enum class Outcome { kNothing, kRemoved, kLeft, kKept };  // kKept: ours, but it stays for now

Outcome Remove(const std::string& what, const char* path) {
    std::string why;
    if (platform::RemoveFileName(path, &why)) {
        platform::ReportRefusal(what + " " + path + " removed");
        return Outcome::kRemoved;
    }
    platform::ReportRefusal(what + " " + path + " left: it cannot be removed: " + why);
    return Outcome::kKept;
}

Outcome Leave(const std::string& what, const char* path, const std::string& why) {
    platform::ReportRefusal(what + " " + path + " left: " + why);
    return Outcome::kLeft;
}

Outcome TakeBackLink(const char* path, const char* bookFile) {
    std::string target;
    std::string why;
    switch (LookAtShortcut(path, &target, &why)) {
        case ShortcutLook::kMissing:
            return Outcome::kNothing;
        case ShortcutLook::kNoShortcut:
            return Leave("shortcut", path, "it is no shortcut");
        case ShortcutLook::kUnreadable:
            platform::ReportRefusal("shortcut " + std::string(path) + " left: " + why);
            return Outcome::kKept;
        case ShortcutLook::kTarget:
            break;
    }
    if (*bookFile == '\0' || !platform::SameFilePath(target.c_str(), bookFile)) {
        return Leave("shortcut", path,
                     target.empty() ? "it leads to no file" : "it leads to " + target);
    }
    return Remove("shortcut", path);
}

Outcome TakeBackLauncher(const char* linkPath, const char* bookFile) {
    std::string launcher;
    if (!platform::ShortcutLauncherPath(linkPath, &launcher)) return Outcome::kNothing;
    std::string text;
    std::string why;
    switch (platform::ReadFileToCheck(launcher.c_str(), kLargestFile, &text, &why)) {
        case platform::FileLook::kMissing:
            return Outcome::kNothing;
        case platform::FileLook::kNotAFile:
            return Leave("launcher", launcher.c_str(), "it is no launcher");
        case platform::FileLook::kUnreadable:
            platform::ReportRefusal("launcher " + launcher + " left: " + why);
            return Outcome::kKept;
        case platform::FileLook::kRead:
            break;
    }
    if (*bookFile == '\0' || !platform::LauncherOpens(text, bookFile)) {
        return Leave("launcher", launcher.c_str(), "it does not open the book's file");
    }
    return Remove("launcher", launcher.c_str());
}

}  // namespace

bool TakeBackShortcut(const RegKey& book, const char* valueName, const char* bookFile) {
    StringValueText path;
    if (!ReadStringValue(book, valueName, &path) || path.empty()) return false;
    const Outcome link = TakeBackLink(path.c_str(), bookFile);
    const Outcome launcher = TakeBackLauncher(path.c_str(), bookFile);
    // A shortcut whose removal failed stays on record, for a later run to try again.
    if (link != Outcome::kKept && launcher != Outcome::kKept) book.SetString(valueName, "");
    return true;
}

bool TakeBackReaderScript(const RegKey& book, const char* path) {
    if (*path == '\0') return false;
    std::string bytes;
    std::string why;
    switch (platform::ReadFileToCheck(path, kLargestFile, &bytes, &why)) {
        case platform::FileLook::kMissing:
            return false;
        case platform::FileLook::kNotAFile:
            Leave("reader script", path, "it is not the file setup wrote");
            return false;
        case platform::FileLook::kUnreadable:
            Leave("reader script", path, why);
            return false;
        case platform::FileLook::kRead:
            break;
    }
    StringValueText digest;
    if (!ReadStringValue(book, registry_layout::kReaderScriptDigestValue, &digest) ||
        DigestText(bytes) != digest.c_str()) {
        Leave("reader script", path, "it is not the one setup last wrote for this book");
        return false;
    }
    return Remove("reader script", path) == Outcome::kRemoved;
}

bool TakeBackImportMarker(const char* path) {
    if (*path == '\0') return false;
    std::string bytes;
    std::string why;
    switch (platform::ReadFileToCheck(path, kLargestFile, &bytes, &why)) {
        case platform::FileLook::kMissing:
            return false;
        case platform::FileLook::kNotAFile:
            Leave("import marker", path, "it is not the file setup wrote");
            return false;
        case platform::FileLook::kUnreadable:
            Leave("import marker", path, why);
            return false;
        case platform::FileLook::kRead:
            break;
    }
    if (bytes != " ") {
        Leave("import marker", path, "it holds more than the blank setup wrote");
        return false;
    }
    return Remove("import marker", path) == Outcome::kRemoved;
}
