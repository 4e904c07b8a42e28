#include "platform/profile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/ascii_text.h"
#include "platform/posix/files/file_io.h"
#include "platform/posix/files/file_replacement.h"
#include "platform/posix/profile/profile_file.h"
#include "platform/posix/status/system_status.h"
#include "platform/posix/text/utf_codec.h"

// The answers follow Wine's GetPrivateProfileStringA, measured case by case (the corpus
// under tests/profile holds them), except where a comment below says otherwise.

namespace platform {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

enum class Encoding { kBytes, kUtf8WithMark, kUtf16Le, kUtf16Be };

struct Line {
    std::size_t begin;  // content [begin, end), line break [end, next)
    std::size_t end;
    std::size_t next;
};

struct Entry {
    std::string name;
    std::string value;
    bool hasValue;  // a line without "=" names an entry that reads as absent
    std::size_t line;
};

struct Section {
    std::string name;
    std::size_t headerLine = kNone;  // kNone for the lines before the first header
    std::size_t lastLine = kNone;    // last line that is not blank
    std::vector<Entry> entries;
    std::unordered_map<std::string, std::size_t> entryByName;  // lower-cased, first wins
    std::string keyList;
};

struct Document {
    Encoding encoding = Encoding::kBytes;
    std::string text;  // UTF-16 files are held as UTF-8, lone surrogates kept (WTF-8)
    std::string lineBreak = "\r\n";
    std::vector<Line> lines;
    std::vector<Section> sections;  // [0]: the lines before the first header, name ""
    std::unordered_map<std::string, std::size_t> sectionByName;  // lower-cased, first wins
    std::string sectionList;
};

// Blanks only: CR and LF never reach here, they end lines.
std::string Trimmed(const char* begin, const char* end) {
    while (begin < end && IsAsciiWhitespace(*begin)) ++begin;
    while (end > begin && IsAsciiWhitespace(end[-1])) --end;
    return std::string(begin, end);
}

std::string TrimmedName(const char* text) { return Trimmed(text, text + std::strlen(text)); }

// A NUL inside a line ends the name or value that holds it.
std::string CutAtNul(std::string text) {
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    return text;
}

posix_text::ByteOrder OrderOf(Encoding encoding) {
    return encoding == Encoding::kUtf16Be ? posix_text::ByteOrder::kBigEndian
                                          : posix_text::ByteOrder::kLittleEndian;
}

// Lone surrogates are kept, so an unchanged UTF-16 file is written back byte for byte.
std::string DecodeUtf16(std::string_view bytes, Encoding encoding) {
    std::string text;
    posix_text::Utf16ToUtf8(posix_text::Utf16Units(bytes, OrderOf(encoding)),
                            posix_text::LoneSurrogates::kKept, &text);
    return text;
}

void AddListName(std::string& list, const std::string& name) {
    list += name;
    list += '\0';
}

std::shared_ptr<Document> Parse(const std::string& bytes) {
    auto document = std::make_shared<Document>();
    std::string& text = document->text;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        document->encoding = Encoding::kUtf8WithMark;
        text = bytes.substr(3);
    } else if (bytes.compare(0, 2, "\xFF\xFE") == 0) {
        document->encoding = Encoding::kUtf16Le;
        text = DecodeUtf16(std::string_view(bytes).substr(2), document->encoding);
    } else if (bytes.compare(0, 2, "\xFE\xFF") == 0) {
        document->encoding = Encoding::kUtf16Be;
        text = DecodeUtf16(std::string_view(bytes).substr(2), document->encoding);
    } else {
        text = bytes;
    }

    // A lone CR ends a line too.
    bool breakSeen = false;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        std::size_t next = end;
        if (next < text.size()) {
            next += text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n' ? 2 : 1;
            if (!breakSeen) document->lineBreak = text.substr(end, next - end);
            breakSeen = true;
        }
        document->lines.push_back({at, end, next});
        at = next;
    }

    document->sections.emplace_back();
    for (std::size_t index = 0; index < document->lines.size(); ++index) {
        const Line& line = document->lines[index];
        const char* begin = text.data() + line.begin;
        const char* end = text.data() + line.end;
        while (begin < end && IsAsciiWhitespace(*begin)) ++begin;
        if (begin == end) continue;
        if (*begin == '[') {
            const char* close = end;
            while (close > begin && close[-1] != ']') --close;
            if (close > begin + 1) {
                Section section;
                section.name = CutAtNul(Trimmed(begin + 1, close - 1));
                section.headerLine = index;
                section.lastLine = index;
                document->sections.push_back(std::move(section));
                continue;
            }
        }
        Section& section = document->sections.back();
        section.lastLine = index;
        const char* equals = static_cast<const char*>(std::memchr(begin, '=', end - begin));
        Entry entry;
        entry.hasValue = equals != nullptr;
        entry.name = CutAtNul(Trimmed(begin, equals ? equals : end));
        if (equals) entry.value = CutAtNul(Trimmed(equals + 1, end));
        entry.line = index;
        // Wine drops a nameless entry that follows another.
        if (entry.name.empty() && !section.entries.empty() && section.entries.back().name.empty()) {
            continue;
        }
        section.entryByName.emplace(LowerAsciiLetters(entry.name), section.entries.size());
        section.entries.push_back(std::move(entry));
    }

    for (std::size_t index = 0; index < document->sections.size(); ++index) {
        Section& section = document->sections[index];
        document->sectionByName.emplace(LowerAsciiLetters(section.name), index);
        // Nameless sections are not listed; neither are keys that begin with ";",
        // though they can be read.
        if (index > 0 && !section.name.empty()) AddListName(document->sectionList, section.name);
        for (const Entry& entry : section.entries) {
            if (entry.hasValue && entry.name.compare(0, 1, ";") != 0) {
                AddListName(section.keyList, entry.name);
            }
        }
        section.keyList += '\0';
    }
    document->sectionList += '\0';
    return document;
}

// --- Reading the file, and the parse kept while the file is unchanged ---

using posix_files::FileIdentity;
using posix_status::SystemError;

struct CachedParse {
    std::string path;
    FileIdentity identity;
    std::shared_ptr<const Document> document;
};

constexpr std::size_t kCachedFiles = 4;
std::mutex cacheMutex;
std::vector<CachedParse> cache;  // most recently used first

void ForgetParse(const std::string& path) {
    std::lock_guard<std::mutex> lock(cacheMutex);
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->path == path) {
            cache.erase(it);
            return;
        }
    }
}

std::shared_ptr<const Document> EmptyDocument() {
    static const std::shared_ptr<const Document> empty = Parse(std::string());
    return empty;
}

// Says once per file why it reads as empty, when it exists but cannot be read.
void ReportUnreadable(const std::string& path, int error) {
    static std::mutex reportedMutex;
    static std::set<std::string> reported;
    {
        const std::lock_guard<std::mutex> lock(reportedMutex);
        if (!reported.insert(path).second) return;
    }
    posix_status::Diagnose("file " + path + " cannot be read (" +
                           (error == EISDIR ? std::string("not a regular file")
                                            : std::string(std::strerror(error))) +
                           "); it reads as empty");
}

// A missing or unreadable file reads as empty.
std::shared_ptr<const Document> LoadForReading(const char* path) {
    if (path == nullptr) return EmptyDocument();
    struct stat status;
    if (stat(path, &status) != 0) return EmptyDocument();
    {
        std::lock_guard<std::mutex> lock(cacheMutex);
        for (auto it = cache.begin(); it != cache.end(); ++it) {
            if (it->path != path) continue;
            if (it->identity != FileIdentity::Of(status)) {
                cache.erase(it);
                break;
            }
            std::rotate(cache.begin(), it, it + 1);
            return cache.front().document;
        }
    }
    posix_files::WholeFile read;
    const int error = posix_files::ReadWholeFile(path, &read);
    if (error != 0) {
        if (error != ENOENT && error != ENOTDIR) ReportUnreadable(path, error);
        return EmptyDocument();
    }
    std::shared_ptr<const Document> document = Parse(read.bytes);
    std::lock_guard<std::mutex> lock(cacheMutex);
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->path == path) {
            cache.erase(it);
            break;
        }
    }
    cache.insert(cache.begin(), CachedParse{path, read.identity, document});
    if (cache.size() > kCachedFiles) cache.pop_back();
    return document;
}

// --- Answers ---

// Wine cuts a quoted value that fits the buffer exactly by one more character and
// returns bufferSize - 2, which reads as complete; a value that fits is given whole here.
std::uint32_t CopyValue(const std::string& text, char* buffer, std::uint32_t bufferSize) {
    if (bufferSize == 0) return 0;
    std::size_t begin = 0;
    std::size_t length = text.size();
    if (length >= 2 && (text[0] == '"' || text[0] == '\'') && text[length - 1] == text[0]) {
        begin = 1;
        length -= 2;
    }
    if (length > bufferSize - 1) length = bufferSize - 1;
    std::memcpy(buffer, text.data() + begin, length);
    buffer[length] = '\0';
    return static_cast<std::uint32_t>(length);
}

// A list counts as cut unless one byte is left over, as in Wine. Wine then leaves the
// last byte unwritten; here the cut list ends with two NULs, as Windows documents, so a
// caller that walks it stops.
std::uint32_t CopyList(const std::string& list, char* buffer, std::uint32_t bufferSize) {
    if (bufferSize == 0) return 0;
    if (list.size() < bufferSize) {
        std::memcpy(buffer, list.data(), list.size());
        return static_cast<std::uint32_t>(list.size() - 1);
    }
    if (bufferSize == 1) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, list.data(), bufferSize - 2);
    buffer[bufferSize - 2] = '\0';
    buffer[bufferSize - 1] = '\0';
    return bufferSize - 2;
}

// For a value read the default loses its trailing spaces (never its first character);
// for a key list it is used as given.
std::string DefaultForValue(const char* defaultText) {
    std::string text = defaultText == nullptr ? std::string() : std::string(defaultText);
    std::size_t length = text.size();
    while (length > 1 && text[length - 1] == ' ') --length;
    text.resize(length);
    return text;
}

// Wine trims the section name of a value read, not that of a key list.
const Section* FindSection(const Document& document, const char* name, bool trim = true) {
    const auto found =
        document.sectionByName.find(LowerAsciiLetters(trim ? TrimmedName(name) : name));
    return found == document.sectionByName.end() ? nullptr : &document.sections[found->second];
}

const Entry* FindEntry(const Section& section, const char* name) {
    const auto found = section.entryByName.find(LowerAsciiLetters(TrimmedName(name)));
    return found == section.entryByName.end() ? nullptr : &section.entries[found->second];
}

// --- Writing ---

bool HasLineBreak(const char* text) {
    return text != nullptr && std::strpbrk(text, "\r\n") != nullptr;
}

// The text of the file after the change, or false when the change cannot be written as
// lines that read back the same.
bool ChangedText(const Document& document, const char* sectionName, const char* keyName,
                 const char* valueText, std::string& out) {
    const std::string& text = document.text;
    const std::string& lineBreak = document.lineBreak;
    const std::string name = TrimmedName(sectionName);
    const Section* section = FindSection(document, sectionName);
    out.clear();

    if (keyName == nullptr) {
        if (section == nullptr) {
            out = text;
            return true;
        }
        const std::size_t index = static_cast<std::size_t>(section - document.sections.data());
        const std::size_t from =
            section->headerLine == kNone ? 0 : document.lines[section->headerLine].begin;
        const std::size_t to = index + 1 < document.sections.size()
                                   ? document.lines[document.sections[index + 1].headerLine].begin
                                   : text.size();
        out = text.substr(0, from) + text.substr(to);
        return true;
    }

    const std::string key = TrimmedName(keyName);
    if (!key.empty() && key[0] == '[') return false;  // would read as a section header
    if (key.find('=') != std::string::npos) return false;
    if (valueText == nullptr) {
        const Entry* entry = section ? FindEntry(*section, keyName) : nullptr;
        if (entry == nullptr) {
            out = text;
            return true;
        }
        const Line& line = document.lines[entry->line];
        out = text.substr(0, line.begin) + text.substr(line.next);
        return true;
    }

    const std::string entryLine = key + "=" + TrimmedName(valueText);
    if (section == nullptr) {
        out = text;
        if (!out.empty() && document.lines.back().next == document.lines.back().end) {
            out += lineBreak;
        }
        out += "[" + name + "]" + lineBreak + entryLine + lineBreak;
        return true;
    }
    if (const Entry* entry = FindEntry(*section, keyName)) {
        const Line& line = document.lines[entry->line];
        out = text.substr(0, line.begin) + entry->name + "=" + TrimmedName(valueText) +
              text.substr(line.end);
        return true;
    }
    if (section->lastLine == kNone) {
        out = entryLine + lineBreak + text;
        return true;
    }
    const Line& last = document.lines[section->lastLine];
    out = text.substr(0, last.next);
    if (last.next == last.end) out += lineBreak;
    out += entryLine + lineBreak + text.substr(last.next);
    return true;
}

// False when the file is UTF-16 and the text is not UTF-8 (a caller's value in another
// encoding).
bool Encoded(const Document& document, const std::string& text, std::string& bytes) {
    switch (document.encoding) {
        case Encoding::kBytes:
            bytes = text;
            return true;
        case Encoding::kUtf8WithMark:
            bytes = "\xEF\xBB\xBF" + text;
            return true;
        case Encoding::kUtf16Le:
        case Encoding::kUtf16Be: {
            std::u16string units;
            if (!posix_text::Utf8ToUtf16(text, posix_text::LoneSurrogates::kKept, &units)) {
                return false;
            }
            bytes = document.encoding == Encoding::kUtf16Le ? "\xFF\xFE" : "\xFE\xFF";
            posix_text::AppendUtf16Bytes(units, OrderOf(document.encoding), &bytes);
            return true;
        }
    }
    return false;
}

// The file that a write replaces: the target of a symbolic link, not the link.
std::string WriteTarget(const char* path) {
    struct stat status;
    if (lstat(path, &status) == 0 && S_ISLNK(status.st_mode)) {
        if (char* resolved = realpath(path, nullptr)) {
            std::string target(resolved);
            std::free(resolved);
            return target;
        }
    }
    return path;
}

// What a write does to the file as it is now.
struct Change {
    bool needed = false;  // false when the file would read the same
    bool existed = false;
    struct stat oldStatus {};
    std::string newBytes;
};

SystemError PrepareChange(const std::string& target, const char* section, const char* key,
                          const char* value, Change* change) {
    posix_files::WholeFile read;
    const int error = posix_files::ReadWholeFile(target, &read);
    change->existed = error == 0;
    if (error != 0 && error != ENOENT && error != ENOTDIR) {
        return posix_status::SystemErrorForErrno(error);
    }
    if (change->existed && fstat(read.file.get(), &change->oldStatus) != 0) {
        return posix_status::SystemErrorForErrno(errno);
    }
    const std::shared_ptr<const Document> document =
        change->existed ? Parse(read.bytes) : EmptyDocument();
    std::string newText;
    if (!ChangedText(*document, section, key, value, newText)) {
        return posix_status::kInvalidParameter;
    }
    if (!Encoded(*document, newText, change->newBytes)) {
        return posix_status::kNoUnicodeTranslation;
    }
    change->needed = change->existed ? change->newBytes != read.bytes : !newText.empty();
    return posix_status::kSuccess;
}

}  // namespace

std::uint32_t ReadProfileString(const char* section, const char* key, const char* defaultText,
                                char* buffer, std::uint32_t bufferSize, const char* path) {
    if (buffer == nullptr || bufferSize == 0) return 0;
    const std::shared_ptr<const Document> document = LoadForReading(path);
    if (section == nullptr) return CopyList(document->sectionList, buffer, bufferSize);
    const Section* found = FindSection(*document, section, key != nullptr);
    if (key == nullptr) {
        const std::string fallback = defaultText == nullptr ? std::string() : defaultText;
        if (found == nullptr) return CopyValue(fallback, buffer, bufferSize);
        const std::uint32_t count = CopyList(found->keyList, buffer, bufferSize);
        // A list that reads as empty, even one only cut to nothing, gives the default.
        return buffer[0] == '\0' ? CopyValue(fallback, buffer, bufferSize) : count;
    }
    const Entry* entry = found ? FindEntry(*found, key) : nullptr;
    if (entry == nullptr || !entry->hasValue) {
        return CopyValue(DefaultForValue(defaultText), buffer, bufferSize);
    }
    return CopyValue(entry->value, buffer, bufferSize);
}

bool WriteProfileEntry(const char* section, const char* key, const char* value, const char* path) {
    return posix_profile::WriteEntry(section, key, value, path) == posix_status::kSuccess;
}

namespace posix_profile {

SystemError WriteEntry(const char* section, const char* key, const char* value, const char* path) {
    if (section == nullptr || path == nullptr || *path == '\0') {
        return posix_status::kInvalidParameter;
    }
    // A line break would make the file read back differently from what was written.
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) {
        return posix_status::kInvalidParameter;
    }
    const std::string target = WriteTarget(path);
    Change change;
    SystemError status = PrepareChange(target, section, key, value, &change);
    if (status != posix_status::kSuccess || !change.needed) return status;

    // Writers of one file take turns from here on, so the change is made again to the file
    // as the writer before left it.
    posix_files::FileReplacement replacement(target, 0666);
    if (replacement.error() != 0) return posix_status::SystemErrorForErrno(replacement.error());
    status = PrepareChange(target, section, key, value, &change);
    if (status != posix_status::kSuccess || !change.needed) return status;
    int error = change.existed ? replacement.TakePermissionsOf(change.oldStatus) : 0;
    if (error == 0) error = replacement.Commit(change.newBytes);
    ForgetParse(path);
    return posix_status::SystemErrorForErrno(error);
}

}  // namespace posix_profile

}  // namespace platform
