/*
 * Parses profile (INI) file bytes into a document and encodes text back into the file's original
 * form. Parsing detects a byte order mark, decodes UTF-16 to UTF-8, and records each line's
 * offsets and its first line break. It then sorts lines into sections and entries. Section 0 is an
 * unnamed section that holds the keys before the first header. Finally it builds the lowered-name
 * lookups and the NUL-separated name lists. FindSection and FindEntry look names up
 * case-insensitively for ASCII letters through those maps. EncodeText rewrites text with the mark
 * and encoding the file was read with.
 */
#include "platform/posix/profile/ini_document.h"

#include <utility>

#include "common/ascii_text.h"
#include "platform/posix/text/utf_codec.h"

// The parse follows Wine's GetPrivateProfileStringA, measured case by case (the corpus
// under tests/profile holds them).

namespace platform::posix_profile {
namespace {

// Blanks only: CR and LF never reach here, they end lines.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsAsciiWhitespace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsAsciiWhitespace(text.back())) text.remove_suffix(1);
    // The result is a view into the same characters and stays valid only as long as they do.
    return text;
}

// A NUL inside a line ends the name or value that holds it.
std::string CutAtNul(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

posix_text::ByteOrder OrderOf(TextEncoding encoding) {
    return encoding == TextEncoding::kUtf16Be ? posix_text::ByteOrder::kBigEndian
                                              : posix_text::ByteOrder::kLittleEndian;
}

// Lone surrogates are kept, so an unchanged UTF-16 file is written back byte for byte.
std::string DecodeUtf16(std::string_view bytes, TextEncoding encoding) {
    std::string text;
    posix_text::Utf16ToUtf8(posix_text::Utf16Units(bytes, OrderOf(encoding)),
                            posix_text::LoneSurrogates::kKept, &text);
    return text;
}

void ReadByteOrderMark(std::string_view bytes, IniDocument* document) {
    // The three-byte UTF-8 mark is tested before the two-byte UTF-16 marks. Bytes with no mark are
    // kept as they are, and the encoding stays at the document's default.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        document->encoding = TextEncoding::kUtf8WithMark;
        document->text = bytes.substr(3);
    } else if (bytes.substr(0, 2) == "\xFF\xFE") {
        document->encoding = TextEncoding::kUtf16Le;
        document->text = DecodeUtf16(bytes.substr(2), document->encoding);
    } else if (bytes.substr(0, 2) == "\xFE\xFF") {
        document->encoding = TextEncoding::kUtf16Be;
        document->text = DecodeUtf16(bytes.substr(2), document->encoding);
    } else {
        document->text = bytes;
    }
}

// A lone CR ends a line too.
void SplitLines(IniDocument* document) {
    const std::string& text = document->text;
    bool breakSeen = false;
    // For example, "a\r\nb\rc" gives the lines {0,1,3}, {3,4,5} and {5,6,6}. Text that ends with a
    // break gets no empty last line, and empty text gives no lines.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        std::size_t next = end;
        if (next < text.size()) {
            // A CR followed by LF is one break of two bytes; a lone CR or LF is one byte.
            next += text.compare(next, 2, "\r\n") == 0 ? 2 : 1;
            // Only the first break is recorded, so that one style is used when lines are written.
            if (!breakSeen) document->lineBreak = text.substr(end, next - end);
            breakSeen = true;
        }
        document->lines.push_back({at, end, next});
        at = next;
    }
}

// content: the line without its leading blanks. The line's last "]" closes the name; what
// follows it is ignored.
bool ReadSectionHeader(std::string_view content, std::size_t line, IniDocument* document) {
    if (content.front() != '[') return false;
    // The last "]" is used, so "[a]b]" names section "a]b", and " [ Main ] x" names "Main". A line
    // with no "]" is read as a key line instead.
    const std::size_t close = content.rfind(']');
    if (close == std::string_view::npos || close == 0) return false;
    IniSection section;
    section.name = CutAtNul(TrimBlanks(content.substr(1, close - 1)));
    section.headerLine = line;
    section.lastLine = line;
    document->sections.push_back(std::move(section));
    return true;
}

void ReadKeyLine(std::string_view content, std::size_t line, IniSection* section) {
    // The section's last line moves forward even for an entry that is dropped below.
    section->lastLine = line;
    // Only the first "=" splits the line, so "Key = a=b" gives name "Key" and value "a=b". A line
    // with no "=" gives an entry with no value, named by the whole line.
    const std::size_t equals = content.find('=');
    IniEntry entry;
    entry.hasValue = equals != std::string_view::npos;
    entry.name = CutAtNul(TrimBlanks(content.substr(0, equals)));
    if (entry.hasValue) entry.value = CutAtNul(TrimBlanks(content.substr(equals + 1)));
    entry.line = line;
    // Wine drops a nameless entry that follows another.
    if (entry.name.empty() && !section->entries.empty() && section->entries.back().name.empty()) {
        return;
    }
    // Indexed by the lowered name. emplace leaves an earlier key in place, so a repeated name
    // keeps finding its first entry.
    section->entryByName.emplace(LowerAsciiLetters(entry.name), section->entries.size());
    section->entries.push_back(std::move(entry));
}

void AddListName(std::string_view name, std::string* list) {
    list->append(name);
    list->push_back('\0');
}

// Nameless sections are not listed; neither are keys that begin with ";", though they can
// be read.
void ListNames(IniDocument* document) {
    for (std::size_t index = 0; index < document->sections.size(); ++index) {
        IniSection& section = document->sections[index];
        // Every section gets a lookup, including the unnamed section 0, but index 0 is never added
        // to the list.
        document->sectionByName.emplace(LowerAsciiLetters(section.name), index);
        if (index > 0 && !section.name.empty()) AddListName(section.name, &document->sectionList);
        for (const IniEntry& entry : section.entries) {
            // Only entries with a value are listed.
            if (entry.hasValue && entry.name.compare(0, 1, ";") != 0) {
                AddListName(entry.name, &section.keyList);
            }
        }
        // Each list ends with an extra NUL, so two sections "A" and "B" give "A\0B\0\0", and an
        // empty list is just "\0".
        section.keyList.push_back('\0');
    }
    document->sectionList.push_back('\0');
}

}  // namespace

IniDocument ParseIniDocument(std::string_view bytes) {
    IniDocument document;
    ReadByteOrderMark(bytes, &document);
    SplitLines(&document);
    // The unnamed section that takes the keys before the first header.
    document.sections.emplace_back();
    for (std::size_t index = 0; index < document.lines.size(); ++index) {
        const IniLine& line = document.lines[index];
        std::string_view content(document.text);
        content = content.substr(line.begin, line.end - line.begin);
        while (!content.empty() && IsAsciiWhitespace(content.front())) content.remove_prefix(1);
        if (content.empty()) continue;
        if (!ReadSectionHeader(content, index, &document)) {
            ReadKeyLine(content, index, &document.sections.back());
        }
    }
    ListNames(&document);
    return document;
}

bool EncodeText(const IniDocument& document, std::string_view text, std::string* bytes) {
    switch (document.encoding) {
        case TextEncoding::kBytes:
            *bytes = text;
            return true;
        case TextEncoding::kUtf8WithMark:
            *bytes = "\xEF\xBB\xBF";
            bytes->append(text);
            return true;
        case TextEncoding::kUtf16Le:
        case TextEncoding::kUtf16Be: {
            std::u16string units;
            // Fails when the text cannot be converted to UTF-16, and then nothing is written to
            // bytes.
            if (!posix_text::Utf8ToUtf16(text, posix_text::LoneSurrogates::kKept, &units)) {
                return false;
            }
            *bytes = document.encoding == TextEncoding::kUtf16Le ? "\xFF\xFE" : "\xFE\xFF";
            posix_text::AppendUtf16Bytes(units, OrderOf(document.encoding), bytes);
            return true;
        }
    }
    // Reached only for an encoding value outside the ones handled above.
    return false;
}

// The name is read only up to its first NUL.
std::string TrimmedName(const char* text) { return std::string(TrimBlanks(text)); }

// Section names are trimmed only when trimSection is set; key names in FindEntry are always
// trimmed. The pointer returned is valid only while the document's sections are unchanged.
const IniSection* FindSection(const IniDocument& document, const char* name, bool trimSection) {
    const auto found =
        document.sectionByName.find(LowerAsciiLetters(trimSection ? TrimmedName(name) : name));
    return found == document.sectionByName.end() ? nullptr : &document.sections[found->second];
}

const IniEntry* FindEntry(const IniSection& section, const char* name) {
    const auto found = section.entryByName.find(LowerAsciiLetters(TrimmedName(name)));
    return found == section.entryByName.end() ? nullptr : &section.entries[found->second];
}

}  // namespace platform::posix_profile
