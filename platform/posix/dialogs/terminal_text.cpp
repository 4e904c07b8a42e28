/*
 * Measures, cuts and wraps UTF-8 text by counting characters, where each byte that is not a
 * continuation byte starts one. Wrapped first splits the text into paragraphs at line breaks, then
 * WrapParagraph fills lines word by word, cutting with LeadingCharacters any word wider than the
 * line.
 */
#include "platform/posix/dialogs/terminal_text.h"

#include <algorithm>

namespace platform::posix_dialogs {
namespace {

// Continuation bytes have the form 10xxxxxx.
bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

std::vector<std::string> Paragraphs(const std::string& text) {
    std::vector<std::string> paragraphs(1);
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '\r' || text[index] == '\n') {
            // CR LF counts as one break; a break at the end adds a final empty paragraph, and
            // empty text gives one empty paragraph.
            if (text[index] == '\r' && index + 1 < text.size() && text[index + 1] == '\n') ++index;
            paragraphs.emplace_back();
        } else {
            paragraphs.back() += text[index];
        }
    }
    return paragraphs;
}

// Adds the lines of one paragraph to lines; an empty paragraph is one empty line.
void WrapParagraph(const std::string& paragraph, int width, std::vector<std::string>* lines) {
    std::string line;
    std::size_t start = 0;
    // The <= lets the word after the last blank be taken, even when it is empty; two blanks in a
    // row give an empty word.
    while (start <= paragraph.size()) {
        std::size_t end = paragraph.find(' ', start);
        if (end == std::string::npos) end = paragraph.size();
        std::string word = paragraph.substr(start, end - start);
        start = end + 1;
        // Example at width 4: "abcdefghij" pushes "abcd" and "efgh", then leaves "ij" for the
        // line.
        while (DisplayWidth(word) > width) {
            if (!line.empty()) lines->push_back(line);
            line.clear();
            const std::string head = LeadingCharacters(word, width);
            lines->push_back(head);
            word = word.substr(head.size());
        }
        // Example at width 7: the line "one two" already holds 7 columns, so "three" would need
        // 13, and "one two" is pushed with "three" starting the next line.
        const int needed = DisplayWidth(line) + (line.empty() ? 0 : 1) + DisplayWidth(word);
        if (needed > width) {
            lines->push_back(line);
            line = word;
        } else {
            line += (line.empty() ? "" : " ") + word;
        }
    }
    lines->push_back(line);
}

}  // namespace

int DisplayWidth(const std::string& text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), StartsCharacter));
}

std::string LeadingCharacters(const std::string& text, int count) {
    std::size_t end = 0;
    for (int seen = 0; end < text.size(); ++end) {
        // Stops at the byte that starts character count + 1, so the last kept character keeps its
        // continuation bytes: "héllo" with count 2 gives "hé".
        if (StartsCharacter(text[end]) && seen++ == count) break;
    }
    return text.substr(0, end);
}

std::string TrailingCharacters(const std::string& text, int count) {
    const int width = DisplayWidth(text);
    if (width <= count) return text;
    return text.substr(LeadingCharacters(text, width - count).size());
}

std::string Padded(const std::string& text, int width) {
    const int missing = width - DisplayWidth(text);
    return missing > 0 ? text + std::string(static_cast<std::size_t>(missing), ' ') : text;
}

std::string Repeated(const char* piece, int count) {
    std::string text;
    for (int index = 0; index < count; ++index) text += piece;
    return text;
}

std::string CenteringMargin(const std::string& text, int width) {
    // An odd spare column goes to the right: "OK" in 7 columns gets 2 blanks, and a wider text
    // gets none.
    return std::string(static_cast<std::size_t>(std::max(0, (width - DisplayWidth(text)) / 2)),
                       ' ');
}

std::vector<std::string> Wrapped(const std::string& text, int width) {
    std::vector<std::string> lines;
    for (const std::string& paragraph : Paragraphs(text)) WrapParagraph(paragraph, width, &lines);
    return lines;
}

}  // namespace platform::posix_dialogs
