#include "platform/posix/profile/profile_answers.h"

#include <cstring>
#include <string>

// The answers follow Wine's GetPrivateProfileStringA, measured case by case (the corpus
// under tests/profile holds them), except where a comment below says otherwise.

namespace platform::posix_profile {
namespace {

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

std::uint32_t AnswerKeyList(const IniDocument& document, const char* section,
                            const char* defaultText, char* buffer, std::uint32_t bufferSize) {
    const std::string fallback = defaultText == nullptr ? std::string() : defaultText;
    // Wine trims the section name of a value read, not that of a key list.
    const IniSection* found = FindSection(document, section, false);
    if (found == nullptr) return CopyValue(fallback, buffer, bufferSize);
    const std::uint32_t count = CopyList(found->keyList, buffer, bufferSize);
    // A list that reads as empty, even one only cut to nothing, gives the default.
    return buffer[0] == '\0' ? CopyValue(fallback, buffer, bufferSize) : count;
}

}  // namespace

std::uint32_t AnswerRead(const IniDocument& document, const char* section, const char* key,
                         const char* defaultText, char* buffer, std::uint32_t bufferSize) {
    if (buffer == nullptr || bufferSize == 0) return 0;
    if (section == nullptr) return CopyList(document.sectionList, buffer, bufferSize);
    if (key == nullptr) return AnswerKeyList(document, section, defaultText, buffer, bufferSize);
    const IniSection* found = FindSection(document, section);
    const IniEntry* entry = found != nullptr ? FindEntry(*found, key) : nullptr;
    if (entry == nullptr || !entry->hasValue) {
        return CopyValue(DefaultForValue(defaultText), buffer, bufferSize);
    }
    return CopyValue(entry->value, buffer, bufferSize);
}

}  // namespace platform::posix_profile
