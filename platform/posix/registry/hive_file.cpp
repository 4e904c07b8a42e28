/*
 * Reads registry export text (REGEDIT4 or version 5.00) into a Hive, a tree of Keys under one
 * named root, and writes the tree back. ParseHive strips a UTF-8 mark or decodes a UTF-16LE file.
 * Parser then walks the file line by line: key lines create or delete keys through the Hive, and
 * value lines set or delete values on the current key. Keys are found case-blind through
 * lower-cased paths in byPath_ and lower-cased child names. Values are found by a linear scan, or,
 * past eight values, through a lower-cased index. WriteHive emits REGEDIT4 text with CRLF line
 * ends.
 */
#include "platform/posix/registry/hive_file.h"

#include <atomic>
#include <cstdio>
#include <string_view>
#include <utility>

#include "common/ascii_text.h"
#include "platform/posix/text/utf_codec.h"

namespace platform::hive {
namespace {

constexpr std::uint32_t kString = 1;
constexpr std::uint32_t kExpandString = 2;
constexpr std::uint32_t kBinary = 3;
constexpr std::uint32_t kDword = 4;
constexpr std::uint32_t kMultiString = 7;

// Counts every ParseHive call, from any thread. ParseCount reads it.
std::atomic<std::uint64_t> parseCount{0};

bool IsBlank(char character) { return character == ' ' || character == '\t'; }

// Only spaces and tabs count as blanks.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The comparison is case-blind for ASCII only. It serves the root name, "dword:" and "hex".
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (ToAsciiLower(text[i]) != ToAsciiLower(prefix[i])) return false;
    }
    return true;
}

// Lone surrogates are kept rather than dropped; an odd last byte is kept as it is.
std::string Utf16LeToUtf8(std::string_view bytes) {
    std::string text;
    posix_text::Utf16ToUtf8(posix_text::Utf16Units(bytes, posix_text::ByteOrder::kLittleEndian),
                            posix_text::LoneSurrogates::kKept, &text);
    if (bytes.size() % 2 != 0) text.push_back(bytes.back());
    return text;
}

class Parser {
public:
    // The parser keeps only a view of text, so the text must outlive Run. It edits the hive line
    // by line, so a parse that fails keeps the changes the earlier lines made.
    Parser(std::string_view text, Hive* hive) : text_(text), hive_(hive) {}

    ParseResult Run() {
        std::string_view line;
        if (!NextLine(&line)) return Fail("the file is empty");
        // The header is compared after trimming. Any other first line fails before the hive is
        // touched.
        line = TrimBlanks(line);
        if (line == "REGEDIT4") {
            unicode_ = false;
        } else if (line == "Windows Registry Editor Version 5.00") {
            unicode_ = true;
        } else {
            return Fail(
                "the first line is neither REGEDIT4 nor Windows Registry Editor "
                "Version 5.00");
        }
        while (NextLine(&line)) {
            // A NUL anywhere on the line is refused, checked before trimming.
            if (line.find('\0') != std::string_view::npos) return Fail("a NUL byte");
            line = TrimBlanks(line);
            if (line.empty() || line.front() == ';' || line.front() == '#') continue;
            bool ok = false;
            if (line.front() == '[') {
                ok = KeyLine(line);
            } else if (line.front() == '@' || line.front() == '"') {
                ok = ValueLine(line);
            } else {
                // Fail fills result_ and ok stays false, so the next statement returns that error.
                Fail("neither a key, a value nor a comment");
            }
            if (!ok) return result_;
        }
        result_.ok = true;
        return result_;
    }

private:
    bool NextLine(std::string_view* line) {
        // The text is split at LF, and one CR before it is dropped. A final LF yields no extra
        // empty line, because position_ then equals the size.
        if (position_ >= text_.size()) return false;
        std::size_t end = text_.find('\n', position_);
        if (end == std::string_view::npos) end = text_.size();
        *line = text_.substr(position_, end - position_);
        if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
        position_ = end + 1;
        // Continuation lines read by Hex are counted too, so messages name the physical line.
        ++lineNumber_;
        return true;
    }

    ParseResult Fail(const std::string& what) {
        result_.ok = false;
        // Before any line has been read, the message carries no line number.
        result_.error =
            lineNumber_ == 0 ? what : "line " + std::to_string(lineNumber_) + ": " + what;
        return result_;
    }

    bool KeyLine(std::string_view line) {
        // Fail returns a ParseResult. The comma operator makes each such statement return false,
        // with the message left in result_.
        if (line.back() != ']') return Fail("a key line that does not end with ']'"), false;
        std::string_view path = line.substr(1, line.size() - 2);
        // A leading '-' marks the key for removal, as in "[-ROOT\\A]".
        const bool removal = !path.empty() && path.front() == '-';
        if (removal) path.remove_prefix(1);
        const std::string_view rootName = hive_->rootName();
        // The path must be the root name, case-blind, followed by nothing or a backslash. With
        // root "R", "[R\\A]" and "[r]" pass, and "[RX]" fails.
        if (!StartsWithIgnoringCase(path, rootName) ||
            (path.size() > rootName.size() && path[rootName.size()] != '\\')) {
            return Fail("a key outside " + std::string(rootName)), false;
        }
        // SplitKeyPath drops empty levels, so doubled or trailing backslashes are ignored.
        const std::vector<std::string> levels =
            SplitKeyPath(std::string(path.substr(rootName.size())));
        if (removal) {
            // Cleared before the delete, so value lines under a removed key are ignored rather
            // than applied to a destroyed key.
            current_ = nullptr;
            Key* key = hive_->Find(JoinLevels(levels));
            // The root is never removed. A key that is not there is not an error.
            if (key != nullptr && key != &hive_->root()) hive_->Delete(key);
        } else {
            bool created = false;
            // Levels that already exist are reused, and missing ones are created.
            current_ = hive_->Create(levels, &created);
        }
        seenKey_ = true;
        return true;
    }

    static std::string JoinLevels(const std::vector<std::string>& levels) {
        std::string path;
        for (const std::string& level : levels) {
            if (!path.empty()) path += '\\';
            path += level;
        }
        return path;
    }

    // Reads a quoted text from just after its opening quote; *rest is what follows the
    // closing quote.
    bool QuotedText(std::string_view text, std::string* out, std::string_view* rest) {
        // Stops at the first unescaped quote. It returns false when there is none, which includes
        // a backslash as the last character: that backslash is copied and the loop ends.
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char character = text[i];
            if (character == '"') {
                *rest = text.substr(i + 1);
                return true;
            }
            if (character == '\\' && i + 1 < text.size()) {
                const char escaped = text[++i];
                // Only backslash-backslash, backslash-quote, backslash-n and backslash-r are
                // decoded.
                switch (escaped) {
                    case '\\':
                        out->push_back('\\');
                        break;
                    case '"':
                        out->push_back('"');
                        break;
                    case 'n':
                        out->push_back('\n');
                        break;
                    case 'r':
                        out->push_back('\r');
                        break;
                    default:  // not an escape: both characters stand
                        out->push_back('\\');
                        out->push_back(escaped);
                }
                continue;
            }
            out->push_back(character);
        }
        return false;
    }

    bool ValueLine(std::string_view line) {
        if (!seenKey_) return Fail("a value before any key"), false;
        std::string name;
        std::string_view rest;
        // '@' names the default value, which is stored under the empty name.
        if (line.front() == '@') {
            rest = line.substr(1);
        } else if (!QuotedText(line.substr(1), &name, &rest)) {
            return Fail("a value name without its closing quote"), false;
        }
        rest = TrimBlanks(rest);
        if (rest.empty() || rest.front() != '=') return Fail("no '=' after the value name"), false;
        // Blanks are allowed on both sides of '='.
        rest = TrimBlanks(rest.substr(1));

        std::uint32_t type = kString;
        std::string data;
        if (!rest.empty() && rest.front() == '"') {
            std::string_view after;
            if (!QuotedText(rest.substr(1), &data, &after)) {
                return Fail("a text without its closing quote"), false;
            }
            if (!TrimBlanks(after).empty()) return Fail("something after a closing quote"), false;
            // Text data keeps a terminating NUL. IsPlainText requires that NUL for the value to be
            // written back as a quoted string.
            data.push_back('\0');
        } else if (rest == "-") {
            if (current_ != nullptr) current_->DeleteValue(name);
            return true;
        } else if (StartsWithIgnoringCase(rest, "dword:")) {
            // substr(6) skips "dword:". On failure, Dword has already set its message.
            if (!Dword(rest.substr(6), &data)) return false;
            type = kDword;
        } else if (StartsWithIgnoringCase(rest, "hex")) {
            // substr(3) leaves ":..." or "(N):..." for Hex, which also sets the type.
            if (!Hex(rest.substr(3), &type, &data)) return false;
        } else {
            return Fail("value data that is neither text, dword: nor hex:"), false;
        }
        // Values are syntax-checked but dropped while current_ is null.
        if (current_ != nullptr) current_->SetValue(std::move(name), type, std::move(data));
        return true;
    }

    bool Dword(std::string_view digits, std::string* data) {
        // Exactly 8 digits: "0000002a" gives 42, stored as the bytes 2a 00 00 00.
        if (digits.size() != 8) return Fail("a dword that is not 8 hexadecimal digits"), false;
        std::uint32_t number = 0;
        for (const char digit : digits) {
            const int value = HexDigitValue(digit);
            if (value < 0) return Fail("a dword that is not 8 hexadecimal digits"), false;
            number = number << 4 | static_cast<std::uint32_t>(value);
        }
        // The bytes are stored least significant first.
        for (int i = 0; i < 4; ++i) data->push_back(static_cast<char>(number >> (8 * i) & 0xFF));
        return true;
    }

    // text: what follows "hex", i.e. ":..." or "(N):...".
    bool Hex(std::string_view text, std::uint32_t* type, std::string* data) {
        *type = kBinary;
        if (!text.empty() && text.front() == '(') {
            const std::size_t close = text.find(')');
            // close == 1 means "()", and close > 9 means more than 8 digits. For "(7):", close is
            // 2 and the type is 7.
            if (close == std::string_view::npos || close == 1 || close > 9) {
                return Fail("a hex(N) type that is not 1 to 8 hexadecimal digits"), false;
            }
            std::uint32_t number = 0;
            for (std::size_t i = 1; i < close; ++i) {
                const int value = HexDigitValue(text[i]);
                if (value < 0) return Fail("a hex(N) type that is not hexadecimal"), false;
                number = number << 4 | static_cast<std::uint32_t>(value);
            }
            *type = number;
            text.remove_prefix(close + 1);
        }
        if (text.empty() || text.front() != ':') return Fail("no ':' after hex"), false;
        text.remove_prefix(1);

        for (;;) {
            text = TrimBlanks(text);
            if (text.empty()) break;
            // A line that is only a backslash after trimming continues the data on the next
            // physical line. That line is read here and gets the same NUL check as the others.
            if (text == "\\") {
                std::string_view next;
                if (!NextLine(&next)) return Fail("hex data that goes on past the end"), false;
                if (next.find('\0') != std::string_view::npos) return Fail("a NUL byte"), false;
                text = next;
                continue;
            }
            const int high = HexDigitValue(text.front());
            if (high < 0) return Fail("hex data that is not pairs of hexadecimal digits"), false;
            int byte = high;
            text.remove_prefix(1);
            // One or two digits make a byte: "a" gives 0x0a, and "ab" gives 0xab.
            if (!text.empty() && HexDigitValue(text.front()) >= 0) {
                byte = byte << 4 | HexDigitValue(text.front());
                text.remove_prefix(1);
            }
            data->push_back(static_cast<char>(byte));
            text = TrimBlanks(text);
            // After a byte, only a comma, a continuation backslash or the end of the line may
            // follow.
            if (!text.empty() && text.front() == ',') {
                text.remove_prefix(1);
            } else if (!text.empty() && text != "\\") {
                return Fail("hex data that is not pairs of hexadecimal digits"), false;
            }
        }
        // In 5.00 files, hex data of string types holds UTF-16LE and is stored as UTF-8, the same
        // form quoted text has.
        if (unicode_ && (*type == kString || *type == kExpandString || *type == kMultiString)) {
            *data = Utf16LeToUtf8(*data);
        }
        return true;
    }

    std::string_view text_;
    Hive* hive_;
    std::size_t position_ = 0;
    std::size_t lineNumber_ = 0;
    bool unicode_ = false;
    bool seenKey_ = false;
    Key* current_ = nullptr;  // null inside a removed key's section
    ParseResult result_;
};

bool IsPlainText(const std::string& data) {
    // Plain means exactly one trailing NUL, with no NUL, CR or LF before it. "ab\0" qualifies.
    // "a\nb\0" and "ab" do not, and they are written as hex(1).
    if (data.empty() || data.back() != '\0') return false;
    for (std::size_t i = 0; i + 1 < data.size(); ++i) {
        const char character = data[i];
        if (character == '\0' || character == '\r' || character == '\n') return false;
    }
    return true;
}

// length lets string data be written without its NUL.
void AppendQuoted(const std::string& text, std::size_t length, std::string* out) {
    out->push_back('"');
    for (std::size_t i = 0; i < length; ++i) {
        const char character = text[i];
        switch (character) {
            case '\\':
                out->append("\\\\");
                break;
            case '"':
                out->append("\\\"");
                break;
            case '\r':
                out->append("\\r");
                break;  // only names reach here with these
            case '\n':
                out->append("\\n");
                break;
            default:
                out->push_back(character);
        }
    }
    out->push_back('"');
}

void AppendValue(const Value& value, std::string* out) {
    // Remembered so that the wrap column counts the name and the prefix as well.
    const std::size_t lineStart = out->size();
    if (value.name.empty()) {
        out->push_back('@');
    } else {
        AppendQuoted(value.name, value.name.size(), out);
    }
    out->push_back('=');
    if (value.type == kString && IsPlainText(value.data)) {
        AppendQuoted(value.data, value.data.size() - 1, out);
    } else if (value.type == kDword && value.data.size() == 4) {
        std::uint32_t number = 0;
        for (int i = 3; i >= 0; --i) {
            // The number is rebuilt from little-endian bytes: 2a 00 00 00 gives dword:0000002a.
            number =
                number << 8 | static_cast<unsigned char>(value.data[static_cast<std::size_t>(i)]);
        }
        char digits[16];
        // "dword:" plus 8 digits plus the NUL fits in 16 bytes.
        std::snprintf(digits, sizeof digits, "dword:%08x", number);
        out->append(digits);
    } else {
        // REG_BINARY is written as hex:, and every other type as hex(N): with N in lower-case hex.
        if (value.type == kBinary) {
            out->append("hex:");
        } else {
            char prefix[24];
            std::snprintf(prefix, sizeof prefix, "hex(%x):", value.type);
            out->append(prefix);
        }
        static const char kDigits[] = "0123456789abcdef";
        std::size_t column = out->size() - lineStart;
        for (std::size_t i = 0; i < value.data.size(); ++i) {
            const auto byte = static_cast<unsigned char>(value.data[i]);
            out->push_back(kDigits[byte >> 4]);
            out->push_back(kDigits[byte & 0xF]);
            column += 2;
            // No comma follows the last byte.
            if (i + 1 == value.data.size()) break;
            out->push_back(',');
            ++column;
            // Continued lines as regedit writes them, so no line grows past 80 columns.
            if (column >= 76) {
                out->append("\\\r\n  ");
                column = 2;
            }
        }
    }
    out->append("\r\n");
}

void AppendKey(const Hive& hive, const Key& key, std::string* out) {
    // The root gets a header only when it has values. Every other key gets one even when empty, so
    // empty keys survive a round trip.
    if (key.parent != nullptr || !key.values.empty()) {
        out->push_back('[');
        out->append(hive.rootName());
        if (!key.path.empty()) {
            out->push_back('\\');
            out->append(key.path);
        }
        out->append("]\r\n");
        for (const Value& value : key.values) AppendValue(value, out);
        out->append("\r\n");
    }
    for (const auto& child : key.children) AppendKey(hive, *child.second, out);
}

}  // namespace

// Keys with at most this many values are searched linearly, with no index.
constexpr std::size_t kValuesWithoutIndex = 8;

std::size_t Key::IndexOf(const std::string& valueName) const {
    // A non-empty index means more than eight values. It maps lower-cased names to positions.
    if (!valueIndex.empty()) {
        const auto found = valueIndex.find(LowerAsciiLetters(valueName));
        return found == valueIndex.end() ? values.size() : found->second;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (EqualsIgnoringAsciiCase(values[i].name.c_str(), valueName.c_str())) return i;
    }
    // values.size() stands for not found.
    return values.size();
}

void Key::Reindex() {
    valueIndex.clear();
    // With eight or fewer values the index stays empty.
    if (values.size() <= kValuesWithoutIndex) return;
    for (std::size_t i = 0; i < values.size(); ++i)
        valueIndex.emplace(LowerAsciiLetters(values[i].name), i);
}

const Value* Key::FindValue(const std::string& valueName) const {
    const std::size_t index = IndexOf(valueName);
    return index < values.size() ? &values[index] : nullptr;
}

bool Key::SetValue(std::string valueName, std::uint32_t type, std::string data) {
    const std::size_t index = IndexOf(valueName);
    if (index == values.size()) {
        // The new position is the old size, which is where push_back puts the value.
        if (!valueIndex.empty()) valueIndex.emplace(LowerAsciiLetters(valueName), index);
        values.push_back(Value{std::move(valueName), type, std::move(data)});
        // The ninth value builds the index.
        if (values.size() == kValuesWithoutIndex + 1) Reindex();
        return true;
    }
    Value& value = values[index];
    // An identical type and data return false. The name keeps the spelling it was first given.
    if (value.type == type && value.data == data) return false;
    value.type = type;
    value.data = std::move(data);
    return true;
}

bool Key::DeleteValue(const std::string& valueName) {
    const std::size_t index = IndexOf(valueName);
    if (index == values.size()) return false;
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(index));
    // Erasing shifts later positions, so the index is rebuilt. At eight values it is cleared and
    // the search goes back to linear.
    if (!valueIndex.empty()) Reindex();
    return true;
}

// The root is found under the empty path.
Hive::Hive(std::string rootName) : rootName_(std::move(rootName)) { byPath_[""] = &root_; }

Key* Hive::Find(const std::string& path) {
    // Paths are relative to the root, with levels joined by backslashes, and are compared
    // lower-cased.
    const auto found = byPath_.find(LowerAsciiLetters(path));
    return found == byPath_.end() ? nullptr : found->second;
}

const Key* Hive::Find(const std::string& path) const {
    const auto found = byPath_.find(LowerAsciiLetters(path));
    return found == byPath_.end() ? nullptr : found->second;
}

Key* Hive::Create(const std::vector<std::string>& levels, bool* created) {
    *created = false;
    Key* key = &root_;
    std::string lowerPath;
    for (const std::string& level : levels) {
        const std::string lowerName = LowerAsciiLetters(level);
        if (!lowerPath.empty()) lowerPath += '\\';
        lowerPath += lowerName;
        // operator[] inserts an empty slot for a new name, which is filled below.
        auto& slot = key->children[lowerName];
        if (!slot) {
            slot = std::make_unique<Key>();
            slot->name = level;
            // A key keeps the spelling it was created with. A later spelling in another case
            // reuses it unchanged.
            slot->path = key->path.empty() ? level : key->path + '\\' + level;
            slot->parent = key;
            byPath_[lowerPath] = slot.get();
            *created = true;
        }
        key = slot.get();
    }
    return key;
}

void Hive::Forget(Key* key) {
    // The whole subtree is unregistered from byPath_ before it is destroyed.
    for (auto& child : key->children) Forget(child.second.get());
    byPath_.erase(LowerAsciiLetters(key->path));
}

void Hive::Delete(Key* key) {
    // The root has no parent and is never deleted.
    if (key->parent == nullptr) return;
    Forget(key);
    // Erasing the owning pointer destroys the key and all its children, so no pointer to them may
    // be used afterwards.
    key->parent->children.erase(LowerAsciiLetters(key->name));
}

std::vector<std::string> SplitKeyPath(const std::string& path) {
    std::vector<std::string> levels;
    std::size_t start = 0;
    // "<=" lets the last segment be read. Empty segments are skipped, so "\\A\\\\B\\" gives {"A",
    // "B"}.
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) levels.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return levels;
}

ParseResult ParseHive(const std::string& bytes, Hive* hive) {
    ++parseCount;
    std::string_view text(bytes);
    std::string decoded;
    // An FF FE mark means UTF-16LE, which is decoded. A UTF-8 mark is stripped, and anything else
    // is parsed as it is. decoded outlives the parser, since Run finishes within this call.
    if (text.size() >= 2 && text[0] == '\xFF' && text[1] == '\xFE') {
        decoded = Utf16LeToUtf8(text.substr(2));
        text = decoded;
    } else if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    return Parser(text, hive).Run();
}

std::string WriteHive(const Hive& hive) {
    // The output is always REGEDIT4, so hex data of string types is not decoded from UTF-16 when
    // the file is read back.
    std::string out = "REGEDIT4\r\n\r\n";
    AppendKey(hive, hive.root(), &out);
    return out;
}

std::uint64_t ParseCount() { return parseCount.load(); }

}  // namespace platform::hive
