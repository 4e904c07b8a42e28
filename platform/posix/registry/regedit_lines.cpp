/*
 * Checks REGEDIT4 text in place, as string views into the stored text, without building keys or
 * values. NextKeyLine finds key lines by searching for '[' at a line start, and ReadKeyLine
 * accepts only the exact form the writer emits. FollowsInOrder and CompareKeyPath order paths
 * case-blind, level by level. AreValueLines walks a key's value lines with the Skip helpers, which
 * move an index past a quoted text, a dword or hex data, and fail on anything the writer would not
 * produce. No function keeps state between calls.
 */
#include "platform/posix/registry/regedit_lines.h"

#include <cstring>

#include "common/ascii_text.h"

namespace platform::hive {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kContinuation = "\\\r\n  ";

bool Has(std::string_view text, std::size_t at, std::string_view expected) {
    // A text too short for expected does not match, because compare stops at the text's end.
    return text.compare(at, expected.size(), expected) == 0;
}

bool Holds(std::string_view text, char character) {
    return std::memchr(text.data(), character, text.size()) != nullptr;
}

// Case-blind, as the store orders brothers: by their lower-cased bytes.
int CompareLevel(std::string_view left, std::string_view right) {
    // When the shared bytes tie, the shorter name comes first: "ab" sorts before "abc".
    const std::size_t common = left.size() < right.size() ? left.size() : right.size();
    for (std::size_t i = 0; i < common; ++i) {
        // Bytes compare as unsigned, so bytes from 0x80 up sort after all ASCII.
        const auto leftByte = static_cast<unsigned char>(ToAsciiLower(left[i]));
        const auto rightByte = static_cast<unsigned char>(ToAsciiLower(right[i]));
        if (leftByte != rightByte) return leftByte < rightByte ? -1 : 1;
    }
    if (left.size() == right.size()) return 0;
    return left.size() < right.size() ? -1 : 1;
}

// With no backslash, find gives npos and substr takes the whole path.
std::string_view FirstLevel(std::string_view path) { return path.substr(0, path.find('\\')); }

// The bytes that end a quoted text's run of plain characters, as a table: the check of
// every value before a change is mostly this loop.
struct QuotedStops {
    bool stops[256] = {};
    // A constexpr constructor lets the table be built at compile time.
    constexpr QuotedStops() {
        for (const char stop : {'"', '\\', '\r', '\n', '\0'}) {
            stops[static_cast<unsigned char>(stop)] = true;
        }
    }
};
constexpr QuotedStops kQuotedStops;

// *at: on the opening quote, then just after the closing one.
bool SkipQuoted(std::string_view text, std::size_t* at) {
    for (std::size_t i = *at + 1; i < text.size(); ++i) {
        // Most bytes of a quoted text pass here with one table lookup.
        if (!kQuotedStops.stops[static_cast<unsigned char>(text[i])]) continue;
        const char character = text[i];
        if (character == '"') {
            *at = i + 1;
            return true;
        }
        // Any other stop byte (CR, LF or NUL) inside the quotes makes the text fail.
        if (character != '\\') return false;
        if (i + 1 >= text.size()) return false;
        const char escaped = text[i + 1];
        // A backslash may escape anything except a line end or NUL, and the escaped byte is
        // skipped so that an escaped quote does not close the text.
        if (escaped == '\r' || escaped == '\n' || escaped == '\0') return false;
        ++i;
    }
    return false;
}

bool SkipHexDigits(std::string_view text, std::size_t* at, std::size_t count) {
    // The bounds are checked before any digit is read, so a value that is cut short fails rather
    // than reading past the end.
    if (*at + count > text.size()) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (HexDigitValue(text[*at + i]) < 0) return false;
    }
    *at += count;
    return true;
}

// "hex:" or "hex(N):", then pairs of digits separated by commas, a comma may end the line
// with a backslash and the next line go on after two blanks.
bool SkipHexData(std::string_view text, std::size_t* at) {
    // Skips the three letters of "hex", which the caller has already matched.
    std::size_t i = *at + 3;
    if (i < text.size() && text[i] == '(') {
        const std::size_t close = text.find(')', i);
        // close == i + 1 is an empty "()", and close > i + 9 means more than 8 digits, which a
        // 32-bit type cannot hold.
        if (close == std::string_view::npos || close == i + 1 || close > i + 9) return false;
        ++i;
        if (!SkipHexDigits(text, &i, close - i)) return false;
        ++i;
    }
    if (i >= text.size() || text[i] != ':') return false;
    ++i;
    // "hex:" directly followed by the line end is empty data, the form a value with no bytes is
    // written in.
    if (Has(text, i, kLineEnd)) {
        *at = i;
        return true;
    }
    for (;;) {
        if (!SkipHexDigits(text, &i, 2)) return false;
        if (Has(text, i, kLineEnd)) break;
        if (i >= text.size() || text[i] != ',') return false;
        ++i;
        // After a comma, only the exact continuation (backslash, CR LF, two blanks) may stand
        // between pairs, and a line may not end right after a comma without it.
        if (Has(text, i, kContinuation)) i += kContinuation.size();
    }
    *at = i;
    return true;
}

// One value line from *at, up to and past its CR LF.
bool SkipValueLine(std::string_view text, std::size_t* at) {
    std::size_t i = *at;
    // The caller keeps *at inside the text, so text[i] is readable; '@' names the default value.
    if (text[i] == '@') {
        ++i;
    } else if (text[i] != '"' || !SkipQuoted(text, &i)) {
        return false;
    }
    if (i >= text.size() || text[i] != '=') return false;
    ++i;
    if (i >= text.size()) return false;
    // The data is one of three forms: a quoted text, "dword:" with exactly 8 digits, or hex data.
    if (text[i] == '"') {
        if (!SkipQuoted(text, &i)) return false;
    } else if (Has(text, i, "dword:")) {
        i += 6;
        if (!SkipHexDigits(text, &i, 8)) return false;
    } else if (!Has(text, i, "hex") || !SkipHexData(text, &i)) {
        return false;
    }
    if (!Has(text, i, kLineEnd)) return false;
    *at = i + kLineEnd.size();
    return true;
}

}  // namespace

std::size_t NextKeyLine(std::string_view text, std::size_t from) {
    while (from < text.size()) {
        const void* found = std::memchr(text.data() + from, '[', text.size() - from);
        if (found == nullptr) break;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        // A '[' counts only at a line start, so one inside a quoted name or text is passed over.
        if (at == 0 || text[at - 1] == '\n') return at;
        from = at + 1;
    }
    return std::string_view::npos;
}

bool HoldsIndentedKeyLine(std::string_view text) {
    for (std::size_t at = text.find('['); at != std::string_view::npos;
         at = text.find('[', at + 1)) {
        std::size_t start = at;
        while (start > 0 && (text[start - 1] == ' ' || text[start - 1] == '\t')) --start;
        if (start != at && (start == 0 || text[start - 1] == '\n')) return true;
    }
    return false;
}

bool ReadKeyLine(std::string_view text, std::size_t at, std::string_view rootName, KeyLine* line) {
    const std::size_t lineFeed = text.find('\n', at);
    // At least three bytes from at to the LF are needed, for the '[', the ']' and the CR.
    if (lineFeed == std::string_view::npos || lineFeed < at + 3) return false;
    if (text[lineFeed - 1] != '\r' || text[lineFeed - 2] != ']') return false;
    // inside runs from just after '[' to just before ']'.
    std::string_view inside = text.substr(at + 1, lineFeed - 2 - (at + 1));
    // The root name must match byte for byte here, while ParseHive matches it case-blind.
    if (!Has(inside, 0, rootName) || Holds(inside, '\r') || Holds(inside, '\0')) return false;
    inside.remove_prefix(rootName.size());
    if (!inside.empty()) {
        if (inside.front() != '\\') return false;
        inside.remove_prefix(1);
        // Rejects an empty level, which is a leading, trailing or doubled backslash.
        if (inside.empty() || inside.front() == '\\' || inside.back() == '\\' ||
            inside.find("\\\\") != std::string_view::npos) {
            return false;
        }
    }
    // path views text, so it stays valid only as long as text does.
    line->path = inside;
    line->end = lineFeed + 1;
    return true;
}

bool FollowsInOrder(std::string_view previous, std::string_view path) {
    if (path.empty()) return false;
    const std::size_t lastSeparator = path.rfind('\\');
    const std::string_view parent = lastSeparator == std::string_view::npos
                                        ? std::string_view()
                                        : path.substr(0, lastSeparator);
    const std::string_view name =
        lastSeparator == std::string_view::npos ? path : path.substr(lastSeparator + 1);
    // Example: "a\b" may follow "a" directly, as its first child.
    if (previous == parent) return true;  // its first child
    // Otherwise previous lies below an elder brother, or is one.
    std::string_view below = previous;
    if (!parent.empty()) {
        // Otherwise previous must lie below parent: "a\c" may follow "a\b\z", but not "d\z".
        if (previous.size() <= parent.size() || !Has(previous, 0, parent) ||
            previous[parent.size()] != '\\') {
            return false;
        }
        below = previous.substr(parent.size() + 1);
    }
    // The first level of previous below parent is an elder brother or the key itself, and it must
    // sort strictly before name, so a repeated name fails.
    return CompareLevel(FirstLevel(below), name) < 0;
}

int CompareKeyPath(std::string_view path, const std::vector<std::string>& levels) {
    for (const std::string& level : levels) {
        // path ran out before levels did, so it is an ancestor and sorts first.
        if (path.empty()) return -1;
        const std::string_view first = FirstLevel(path);
        const int order = CompareLevel(first, level);
        if (order != 0) return order;
        // Drops the level and its backslash; the last level has no backslash after it.
        path.remove_prefix(first.size() < path.size() ? first.size() + 1 : first.size());
    }
    // Leftover path means path lies below levels and sorts after them.
    return path.empty() ? 0 : 1;
}

bool AreValueLines(std::string_view lines) {
    std::size_t at = 0;
    // Value lines go on until a line that starts with CR, the blank line that closes a key's
    // section.
    while (at < lines.size() && lines[at] != '\r') {
        if (!SkipValueLine(lines, &at)) return false;
    }
    // That blank line must be exactly the last bytes: text after it, or no blank line at all,
    // makes the check fail.
    return at + kLineEnd.size() == lines.size() && Has(lines, at, kLineEnd);
}

}  // namespace platform::hive
