#pragma once

// An INI file's bytes parsed in memory, no file touched: the encoding, the lines, and the
// sections and entries as the private-profile calls find them. The read call answers from
// it (profile_answers.h) and a write edits its text (ini_edit.h).

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::posix_profile {

inline constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

enum class TextEncoding { kBytes, kUtf8WithMark, kUtf16Le, kUtf16Be };

struct IniLine {
    std::size_t begin;  // content [begin, end), line break [end, next)
    std::size_t end;
    std::size_t next;
};

struct IniEntry {
    std::string name;
    std::string value;
    bool hasValue;  // a line without "=" names an entry that reads as absent
    std::size_t line;
};

struct IniSection {
    std::string name;
    std::size_t headerLine = kNoLine;  // kNoLine for the lines before the first header
    std::size_t lastLine = kNoLine;    // last line that is not blank
    std::vector<IniEntry> entries;
    std::unordered_map<std::string, std::size_t> entryByName;  // lower-cased, first wins
    std::string keyList;  // the names a key list shows, each NUL-ended, then one more NUL
};

struct IniDocument {
    TextEncoding encoding = TextEncoding::kBytes;
    std::string text;                // UTF-16 files are held as UTF-8, lone surrogates kept (WTF-8)
    std::string lineBreak = "\r\n";  // the file's first, for the lines a write adds
    std::vector<IniLine> lines;
    std::vector<IniSection> sections;  // [0]: the lines before the first header, name ""
    std::unordered_map<std::string, std::size_t> sectionByName;  // lower-cased, first wins
    std::string sectionList;  // as keyList, for the section names
};

IniDocument ParseIniDocument(std::string_view bytes);

// text as bytes in the document's encoding, with its byte-order mark. False when the
// document is UTF-16 and text is not UTF-8 (a caller's value in another encoding).
bool EncodeText(const IniDocument& document, std::string_view text, std::string* bytes);

// A name as the calls compare it: without the blanks at either end.
std::string TrimmedName(const char* text);

// Both find names case-blind and trimmed; trimSection false looks the section up as given,
// as Wine does for a key list.
const IniSection* FindSection(const IniDocument& document, const char* name,
                              bool trimSection = true);
const IniEntry* FindEntry(const IniSection& section, const char* name);

}  // namespace platform::posix_profile
