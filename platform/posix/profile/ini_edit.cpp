/*
 * Turns one private-profile write into the new text of an INI file, then into its bytes.
 * EditedBytes checks the texts, and ChangedText makes one of five edits on the parsed document:
 * drop a section, drop an entry line, replace a value, add a line to a section, or add a section
 * at the end. Each edit splices the document's text at the line offsets the parse recorded, and
 * EncodeText turns the result back into the file's encoding.
 */
#include "platform/posix/profile/ini_edit.h"

#include <cstring>

namespace platform::posix_profile {
namespace {

// A null text counts as having no line break. Both CR and LF are refused.
bool HasLineBreak(const char* text) {
    return text != nullptr && std::strpbrk(text, "\r\n") != nullptr;
}

// A key that begins with "[" would read as a section header, one with "=" as another key.
bool IsWritableKey(const std::string& key) {
    return key.compare(0, 1, "[") != 0 && key.find('=') == std::string::npos;
}

std::string WithoutSection(const IniDocument& document, const IniSection& section) {
    // The index is taken from the section's address, so the section must be an element of
    // document.sections. The cut runs from its header, or from the file start for the headerless
    // part, to the next header or the end of the file, so comments and blank lines inside go with
    // it.
    const std::size_t index = static_cast<std::size_t>(&section - document.sections.data());
    const std::size_t from =
        section.headerLine == kNoLine ? 0 : document.lines[section.headerLine].begin;
    const std::size_t to = index + 1 < document.sections.size()
                               ? document.lines[document.sections[index + 1].headerLine].begin
                               : document.text.size();
    return document.text.substr(0, from) + document.text.substr(to);
}

std::string WithoutLine(const IniDocument& document, std::size_t index) {
    const IniLine& line = document.lines[index];
    // Cuts through the line break as well, so no empty line is left behind.
    return document.text.substr(0, line.begin) + document.text.substr(line.next);
}

// The entry keeps its name as the file spells it.
std::string WithValueReplaced(const IniDocument& document, const IniEntry& entry,
                              const std::string& value) {
    const IniLine& line = document.lines[entry.line];
    // Only [begin, end) is rewritten, so the line's own break and all later bytes stay as they
    // were.
    return document.text.substr(0, line.begin) + entry.name + "=" + value +
           document.text.substr(line.end);
}

// After the section's last line that is not blank.
std::string WithLineAdded(const IniDocument& document, const IniSection& section,
                          const std::string& entryLine) {
    if (section.lastLine == kNoLine) return entryLine + document.lineBreak + document.text;
    const IniLine& last = document.lines[section.lastLine];
    std::string text = document.text.substr(0, last.next);
    // A last line without a break gets one, so the entry starts its own line: "[a]\r\nx=1" becomes
    // "[a]\r\nx=1\r\n" before the new line.
    if (last.next == last.end) text += document.lineBreak;
    return text + entryLine + document.lineBreak + document.text.substr(last.next);
}

// At the end of the file.
std::string WithSectionAdded(const IniDocument& document, const std::string& name,
                             const std::string& entryLine) {
    std::string text = document.text;
    // The same rule applies at the end of the file. Empty text gets no leading break.
    if (!text.empty() && document.lines.back().next == document.lines.back().end) {
        text += document.lineBreak;
    }
    return text + "[" + name + "]" + document.lineBreak + entryLine + document.lineBreak;
}

// The text of the file after the change, or false when the change cannot be written as
// lines that read back the same.
bool ChangedText(const IniDocument& document, const char* sectionName, const char* keyName,
                 const char* valueText, std::string* text) {
    const IniSection* section = FindSection(document, sectionName);
    // A null key removes the whole section. A missing section leaves the text as it was.
    if (keyName == nullptr) {
        *text = section != nullptr ? WithoutSection(document, *section) : document.text;
        return true;
    }
    const std::string key = TrimmedName(keyName);
    if (!IsWritableKey(key)) return false;
    // FindEntry gets the key as the caller gave it and trims it itself.
    const IniEntry* entry = section != nullptr ? FindEntry(*section, keyName) : nullptr;
    if (valueText == nullptr) {
        *text = entry != nullptr ? WithoutLine(document, entry->line) : document.text;
        return true;
    }
    // Values are trimmed like names, so "  7 " is written as 7.
    const std::string value = TrimmedName(valueText);
    if (section == nullptr) {
        *text = WithSectionAdded(document, TrimmedName(sectionName), key + "=" + value);
    } else if (entry != nullptr) {
        *text = WithValueReplaced(document, *entry, value);
    } else {
        *text = WithLineAdded(document, *section, key + "=" + value);
    }
    return true;
}

}  // namespace

posix_status::SystemError CheckEntryTexts(const char* section, const char* key, const char* value) {
    if (section == nullptr || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) {
        return posix_status::kInvalidParameter;
    }
    return posix_status::kSuccess;
}

posix_status::SystemError EditedBytes(const IniDocument& document, const char* section,
                                      const char* key, const char* value, std::string* bytes) {
    const posix_status::SystemError status = CheckEntryTexts(section, key, value);
    if (status != posix_status::kSuccess) return status;
    std::string text;
    if (!ChangedText(document, section, key, value, &text)) return posix_status::kInvalidParameter;
    if (!EncodeText(document, text, bytes)) return posix_status::kNoUnicodeTranslation;
    return posix_status::kSuccess;
}

}  // namespace platform::posix_profile
