/*
 * File helpers for tests whose paths may hold any characters. Paths are handled as
 * std::filesystem::path, and text is taken and given as UTF-8. Reading and listing work on whole
 * files or whole trees. TargetIs compares a target that a link reader reported with an expected
 * file. It first asks the file system whether both name the same file, then falls back to a
 * comparison that masks characters beyond U+FFFF. ShortcutTarget and DesktopShortcutTarget read a
 * shortcut through a copy under a plain name in a temporary folder, and return either the local
 * path or the reader's raw output.
 */
#include "tests/support/files_of_any_name.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/link_reader.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_desktop.h"

namespace fs = std::filesystem;

namespace {

// lnkinfo 20181227 decodes a UTF-16 surrogate pair wrong (U+1F4DA reads as U+1F0DB): in a
// path it read, each character beyond U+FFFF stands only for one such character.
std::string WithSupplementaryCharactersMasked(const std::string& utf8) {
    std::string masked;
    for (std::size_t index = 0; index < utf8.size(); ++index) {
        // A lead byte of the form 11110xxx starts a four-byte UTF-8 sequence. The whole sequence
        // becomes one 0x01 byte, and the three continuation bytes are skipped.
        if ((static_cast<unsigned char>(utf8[index]) & 0xF8) == 0xF0) {
            masked += '\x01';
            index += 3;
        } else {
            masked += utf8[index];
        }
    }
    return masked;
}

}  // namespace

void WriteFileAt(const fs::path& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    // The stream's state is checked after the write, so failing to open the file or to write it
    // both throw.
    if (!file) throw std::runtime_error("cannot write " + path.u8string());
}

std::string ReadFileAt(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// Only non-folder entries are kept, as paths relative to folder with forward slashes. Sorting
// makes the result comparable with an expected list.
std::vector<std::string> FilesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) {
            files.push_back(entry.path().lexically_relative(folder).generic_u8string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool NamesSameFile(const std::string& utf8Path, const fs::path& path) {
    std::error_code error;
    // With the error_code overload, a path that does not exist gives false instead of throwing. An
    // empty path is refused before the file system is asked.
    return !utf8Path.empty() && fs::equivalent(fs::u8path(utf8Path), path, error);
}

bool TargetIs(const std::string& target, const fs::path& file) {
    if (NamesSameFile(target, file)) return true;
    const std::string masked = WithSupplementaryCharactersMasked(target);
    // The masked comparison is tried only when the target actually held a supplementary character.
    // Otherwise masking changes nothing and a plain mismatch stays a mismatch.
    return masked != target && masked == WithSupplementaryCharactersMasked(file.u8string());
}

// From a copy under a plain name: the host program is handed paths in the code page.
std::string DesktopShortcutTarget(const fs::path& shortcut) {
    if (shortcut.extension() == ".lnk") return ShortcutTarget(shortcut);
    const LinkReading launcher = ReadDesktopShortcut(shortcut.string());
    // When no local path was read, the reader's output is returned instead, so a failed comparison
    // shows what the reader printed.
    return launcher.localPath.empty() ? launcher.output : launcher.localPath;
}

std::string ShortcutTarget(const fs::path& shortcut) {
    TemporaryFolder copyFolder;
    const fs::path copy = copyFolder.path() / "raccourci.lnk";
    std::error_code error;
    // When the copy fails, a marker text naming the shortcut is returned in place of a target. It
    // will not match any expected path.
    if (!fs::copy_file(shortcut, copy, error)) return "(no shortcut " + shortcut.u8string() + ")";
    const LinkReading link = ReadLinkWithLnkinfo(copy.string());
    return link.localPath.empty() ? link.output : link.localPath;
}
