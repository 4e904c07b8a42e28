#include "removal/installed_files.h"

#include <string>

#include "common/text_digest.h"
#include "platform/diagnostics.h"
#include "platform/file_removal.h"
#include "platform/shortcut_launcher.h"
#include "registry/registry_layout.h"
#include "registry/string_value.h"
#include "registry/value_list.h"
#include "removal/shortcut_target.h"

namespace {

// Far beyond a launcher, a reader script or a marker of setup's: a larger file is another.
constexpr std::size_t kLargestFile = 1 << 20;

// kLeft: not ours; kElsewhere: a shortcut, but to another file; kKept: ours, but it stays.
enum class Outcome { kNothing, kRemoved, kLeft, kElsewhere, kKept };

Outcome Remove(const std::string& what, const char* path) {
    std::string why;
    if (platform::RemoveFileName(path, &why)) {
        platform::ReportDone(what + " " + path + " removed");
        return Outcome::kRemoved;
    }
    platform::ReportRefusal(what + " " + path + " left: it cannot be removed: " + why);
    return Outcome::kKept;
}

Outcome Leave(const std::string& what, const char* path, const std::string& why) {
    platform::ReportSkipped(what + " " + path + " left: " + why);
    return Outcome::kLeft;
}

// The bytes of a file setup wrote, to tell whether it is still as setup left it; false, with
// a line where it is not a file or cannot be read, when there is nothing to take back.
bool ReadSetupFile(const std::string& what, const char* path, std::string* bytes) {
    std::string why;
    switch (platform::ReadFileToCheck(path, kLargestFile, bytes, &why)) {
        case platform::FileLook::kMissing:
            return false;
        case platform::FileLook::kNotAFile:
            Leave(what, path, "it is not the file setup wrote");
            return false;
        case platform::FileLook::kUnreadable:
            Leave(what, path, why);
            return false;
        case platform::FileLook::kRead:
            break;
    }
    return true;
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
            platform::ReportSkipped("shortcut " + std::string(path) + " left: " + why);
            return Outcome::kKept;
        case ShortcutLook::kTarget:
            break;
    }
    if (target.empty()) return Leave("shortcut", path, "it leads to no file");
    if (*bookFile == '\0' || !platform::SameFilePath(target.c_str(), bookFile)) {
        Leave("shortcut", path, "it leads to " + target);
        return Outcome::kElsewhere;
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
            platform::ReportSkipped("launcher " + launcher + " left: " + why);
            return Outcome::kKept;
        case platform::FileLook::kRead:
            break;
    }
    if (*bookFile == '\0' || !platform::LauncherOpens(text, bookFile)) {
        Leave("launcher", launcher.c_str(), "it does not open the book's file");
        return Outcome::kElsewhere;
    }
    return Remove("launcher", launcher.c_str());
}

}  // namespace

bool TakeBackShortcuts(const RegKey& book, const char* listName, const char* bookFile) {
    bool changed = false;
    for (const ListItem& item : ReadValueList(book, listName)) {
        const Outcome link = TakeBackLink(item.text.c_str(), bookFile);
        const Outcome launcher = TakeBackLauncher(item.text.c_str(), bookFile);
        if (link == Outcome::kRemoved || launcher == Outcome::kRemoved) changed = true;
        // Kept: a later run tries again. Leads elsewhere: maybe another copy's, which its
        // own removal takes back.
        if (link == Outcome::kKept || launcher == Outcome::kKept || link == Outcome::kElsewhere ||
            launcher == Outcome::kElsewhere) {
            continue;
        }
        book.SetString(item.valueName.c_str(), "");
        changed = true;
    }
    return changed;
}

bool TakeBackReaderScript(const RegKey& book, const char* path) {
    if (*path == '\0') return false;
    std::string bytes;
    if (!ReadSetupFile("reader script", path, &bytes)) return false;
    StringValueText stored;
    ReadStringValue(book, registry_layout::kReaderScriptDigestValue, &stored);
    // The digests stay: another copy of the book may hold a script of the same bytes.
    if (std::string(stored.c_str()).find(DigestText(bytes)) == std::string::npos) {
        Leave("reader script", path, "it is not one setup wrote for this book");
        return false;
    }
    return Remove("reader script", path) == Outcome::kRemoved;
}

bool TakeBackImportMarker(const char* path) {
    if (*path == '\0') return false;
    std::string bytes;
    if (!ReadSetupFile("import marker", path, &bytes)) return false;
    if (bytes != " ") {
        Leave("import marker", path, "it holds more than the blank setup wrote");
        return false;
    }
    return Remove("import marker", path) == Outcome::kRemoved;
}
