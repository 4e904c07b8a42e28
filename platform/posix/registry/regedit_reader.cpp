/*
 * Parses the regedit text forms into a Hive, or one key's value lines into a Key. ParseHive first
 * drops a UTF-8 byte-order mark or decodes UTF-16LE to UTF-8, then a Parser walks the text line by
 * line. The header picks REGEDIT4 or version 5, key lines open, create or delete keys, and value
 * lines set or delete values on the key opened last. The first error stops the walk with a message
 * that names the line, and changes made before it stay in the hive. Parser keeps its position,
 * line count and current key, so one Parser serves one run.
 */
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "common/ascii_text.h"
#include "platform/posix/registry/regedit_format.h"
#include "platform/posix/text/utf_codec.h"
#include "platform/registry.h"

namespace platform::hive {
namespace {

// The string types that the version-5 form stores as UTF-16 hex, beside REG_SZ.
constexpr std::uint32_t kExpandString = 2;  // REG_EXPAND_SZ
constexpr std::uint32_t kMultiString = 7;   // REG_MULTI_SZ

constexpr char kNotHexPairs[] = "hex data that is not pairs of hexadecimal digits";

bool IsBlank(char character) { return character == ' ' || character == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (ToAsciiLower(text[i]) != ToAsciiLower(prefix[i])) return false;
    }
    return true;
}

// False when a character is not a hexadecimal digit.
bool ParseHexNumber(std::string_view digits, std::uint32_t* number) {
    *number = 0;
    for (const char digit : digits) {
        const int value = HexDigitValue(digit);
        if (value < 0) return false;
        *number = *number << 4 | static_cast<std::uint32_t>(value);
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

bool IsStringType(std::uint32_t type) {
    return type == kRegistryString || type == kExpandString || type == kMultiString;
}

// One pass over the text, line by line; each Read step answers false once Fail has said
// what is wrong.
class Parser {
public:
    Parser(std::string_view text, Hive* hive) : text_(text), hive_(hive) {}

    ParseResult Run() {
        result_.ok = ReadHeader() && ReadLines();
        return result_;
    }

    // The value lines of one key, read into key; a key line among them is an error.
    bool RunValueLines(Key* key) {
        // seenKey_ is set so that value lines are taken without a key line, and hive_ is null
        // here, which makes any key line an error.
        seenKey_ = true;
        current_ = key;
        return ReadLines();
    }

private:
    bool NextLine(std::string_view* line) {
        // A text that ends in LF gives no empty line after it, because position_ then equals the
        // size.
        if (position_ >= text_.size()) return false;
        std::size_t end = text_.find('\n', position_);
        if (end == std::string_view::npos) end = text_.size();
        *line = text_.substr(position_, end - position_);
        // Dropping a trailing CR lets both CR LF and bare LF line ends be read.
        if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
        position_ = end + 1;
        ++lineNumber_;
        return true;
    }

    bool Fail(const std::string& what) {
        result_.error =
            lineNumber_ == 0 ? what : "line " + std::to_string(lineNumber_) + ": " + what;
        return false;
    }

    bool ReadHeader() {
        std::string_view line;
        if (!NextLine(&line)) return Fail("the file is empty");
        // Blanks around the header are allowed; otherwise the match is exact and case-sensitive.
        line = TrimBlanks(line);
        if (line == "REGEDIT4") {
            unicode_ = false;
        } else if (line == "Windows Registry Editor Version 5.00") {
            unicode_ = true;
        } else {
            return Fail(
                "the first line is neither REGEDIT4 nor Windows Registry Editor Version 5.00");
        }
        return true;
    }

    bool ReadLines() {
        std::string_view line;
        while (NextLine(&line)) {
            // The NUL check runs before trimming, so a NUL anywhere on the line is caught.
            if (line.find('\0') != std::string_view::npos) return Fail("a NUL byte");
            line = TrimBlanks(line);
            // Blank lines and lines that start with ';' or '#' are skipped as comments.
            if (line.empty() || line.front() == ';' || line.front() == '#') continue;
            if (line.front() == '[') {
                if (hive_ == nullptr) return Fail("a key line among one key's values");
                if (!ReadKeyLine(line)) return false;
            } else if (line.front() == '@' || line.front() == '"') {
                if (!ReadValueLine(line)) return false;
            } else {
                return Fail("neither a key, a value nor a comment");
            }
        }
        return true;
    }

    // "[path]" opens the key, made when missing; "[-path]" deletes it, and the values
    // that follow it go nowhere.
    bool ReadKeyLine(std::string_view line) {
        if (line.back() != ']') return Fail("a key line that does not end with ']'");
        // Drops the brackets.
        std::string_view path = line.substr(1, line.size() - 2);
        const bool removal = !path.empty() && path.front() == '-';
        if (removal) path.remove_prefix(1);
        const std::string_view rootName = hive_->rootName();
        // The root matches case-blind and must end at a backslash or at the path's end, so a root
        // named "R" does not take "[Rx]".
        if (!StartsWithIgnoringCase(path, rootName) ||
            (path.size() > rootName.size() && path[rootName.size()] != '\\')) {
            return Fail("a key outside " + std::string(rootName));
        }
        const std::vector<std::string> levels =
            SplitKeyPath(std::string(path.substr(rootName.size())));
        if (removal) {
            // A null current_ makes the values in the removed key's section be checked and then
            // dropped.
            current_ = nullptr;
            Key* key = hive_->Find(JoinKeyPath(levels));
            // A missing key is not an error, and the root is never deleted.
            if (key != nullptr && key != &hive_->root()) hive_->Delete(key);
        } else {
            bool created = false;
            current_ = hive_->Create(levels, &created);
        }
        seenKey_ = true;
        return true;
    }

    // Reads a quoted text from just after its opening quote; *rest is what follows the
    // closing quote. False when the quote is not closed.
    static bool ReadQuotedText(std::string_view text, std::string* out, std::string_view* rest) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char character = text[i];
            if (character == '"') {
                *rest = text.substr(i + 1);
                return true;
            }
            // A backslash that is the last character stays as a plain character.
            if (character == '\\' && i + 1 < text.size()) {
                AppendEscaped(text[++i], out);
                continue;
            }
            out->push_back(character);
        }
        return false;
    }

    static void AppendEscaped(char escaped, std::string* out) {
        switch (escaped) {
            case '\\':
            case '"':
                out->push_back(escaped);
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
    }

    bool ReadValueLine(std::string_view line) {
        if (!seenKey_) return Fail("a value before any key");
        std::string name;
        std::string_view data;
        if (!ReadValueName(line, &name, &data)) return false;
        // A "-" as data deletes the value; inside a removed key's section it does nothing.
        if (data == "-") {
            if (current_ != nullptr) current_->DeleteValue(name);
            return true;
        }
        // REG_SZ is the starting type, and ReadValueData replaces it for dword and hex data.
        std::uint32_t type = kRegistryString;
        std::string bytes;
        if (!ReadValueData(data, &type, &bytes)) return false;
        if (current_ != nullptr) current_->SetValue(std::move(name), type, std::move(bytes));
        return true;
    }

    // "@" or a quoted name, then "="; *data is what follows.
    bool ReadValueName(std::string_view line, std::string* name, std::string_view* data) {
        std::string_view rest;
        if (line.front() == '@') {
            rest = line.substr(1);
        } else if (!ReadQuotedText(line.substr(1), name, &rest)) {
            return Fail("a value name without its closing quote");
        }
        rest = TrimBlanks(rest);
        // Blanks are allowed on both sides of '='.
        if (rest.empty() || rest.front() != '=') return Fail("no '=' after the value name");
        *data = TrimBlanks(rest.substr(1));
        return true;
    }

    bool ReadValueData(std::string_view data, std::uint32_t* type, std::string* bytes) {
        if (!data.empty() && data.front() == '"') {
            *type = kRegistryString;
            return ReadText(data.substr(1), bytes);
        }
        // Type prefixes match case-blind, so "DWORD:" is accepted too.
        if (StartsWithIgnoringCase(data, "dword:")) {
            *type = kRegistryDword;
            return ReadDword(data.substr(6), bytes);
        }
        if (StartsWithIgnoringCase(data, "hex")) return ReadHex(data.substr(3), type, bytes);
        return Fail("value data that is neither text, dword: nor hex:");
    }

    // text: what follows the opening quote. A REG_SZ stores its final NUL.
    bool ReadText(std::string_view text, std::string* bytes) {
        std::string_view after;
        if (!ReadQuotedText(text, bytes, &after)) return Fail("a text without its closing quote");
        if (!TrimBlanks(after).empty()) return Fail("something after a closing quote");
        // Example: "ab" becomes the three bytes a, b, NUL.
        bytes->push_back('\0');
        return true;
    }

    bool ReadDword(std::string_view digits, std::string* bytes) {
        std::uint32_t number = 0;
        if (digits.size() != 8 || !ParseHexNumber(digits, &number)) {
            return Fail("a dword that is not 8 hexadecimal digits");
        }
        // Stored least significant byte first: dword:01020304 becomes the bytes 04 03 02 01.
        for (int i = 0; i < 4; ++i) bytes->push_back(static_cast<char>(number >> (8 * i) & 0xFF));
        return true;
    }

    // text: what follows "hex", i.e. ":..." or "(N):...".
    bool ReadHex(std::string_view text, std::uint32_t* type, std::string* bytes) {
        *type = kRegistryBinary;
        // Without "(N)" the type stays REG_BINARY.
        if (!text.empty() && text.front() == '(' && !ReadHexType(&text, type)) return false;
        if (text.empty() || text.front() != ':') return Fail("no ':' after hex");
        if (!ReadHexBytes(text.substr(1), bytes)) return false;
        // Only in the version-5 form, and only for the three string types, are the bytes read as
        // UTF-16LE and turned into UTF-8; REGEDIT4 bytes stay as they are.
        if (unicode_ && IsStringType(*type)) *bytes = Utf16LeToUtf8(*bytes);
        return true;
    }

    // *text: "(N)..." on the way in, what follows ")" on the way out.
    bool ReadHexType(std::string_view* text, std::uint32_t* type) {
        const std::size_t close = text->find(')');
        // close is the offset of ')' in "(N)...": 1 means "()", and more than 9 means more than 8
        // digits.
        if (close == std::string_view::npos || close == 1 || close > 9) {
            return Fail("a hex(N) type that is not 1 to 8 hexadecimal digits");
        }
        if (!ParseHexNumber(text->substr(1, close - 1), type)) {
            return Fail("a hex(N) type that is not hexadecimal");
        }
        text->remove_prefix(close + 1);
        return true;
    }

    // Bytes separated by commas; a line that ends with a backslash goes on in the next.
    bool ReadHexBytes(std::string_view text, std::string* bytes) {
        for (;;) {
            text = TrimBlanks(text);
            // Empty after trimming ends the data, which also lets a trailing comma end it.
            if (text.empty()) return true;
            // A lone backslash means the data goes on in the next line, which takes the place of
            // text.
            if (text == "\\") {
                if (!ReadContinuationLine(&text)) return false;
            } else if (!ReadHexByte(&text, bytes)) {
                return false;
            }
        }
    }

    bool ReadContinuationLine(std::string_view* text) {
        // The continuation line counts as a line of its own in error messages.
        if (!NextLine(text)) return Fail("hex data that goes on past the end");
        if (text->find('\0') != std::string_view::npos) return Fail("a NUL byte");
        return true;
    }

    // One or two digits, then a comma or the end of the line or a continuation.
    bool ReadHexByte(std::string_view* text, std::string* bytes) {
        const int high = HexDigitValue(text->front());
        if (high < 0) return Fail(kNotHexPairs);
        int byte = high;
        text->remove_prefix(1);
        // A single digit is taken as a byte too: "a," gives 0x0a.
        if (!text->empty() && HexDigitValue(text->front()) >= 0) {
            byte = byte << 4 | HexDigitValue(text->front());
            text->remove_prefix(1);
        }
        bytes->push_back(static_cast<char>(byte));
        *text = TrimBlanks(*text);
        // After a byte may come a comma, the line's end, or a lone backslash that ReadHexBytes
        // handles.
        if (!text->empty() && text->front() == ',') {
            text->remove_prefix(1);
        } else if (!text->empty() && *text != "\\") {
            return Fail(kNotHexPairs);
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

}  // namespace

ParseResult ParseHive(const std::string& bytes, Hive* hive) {
    std::string_view text(bytes);
    std::string decoded;
    // For a UTF-16LE byte-order mark, the rest is decoded into decoded, which text then views, so
    // decoded has to outlive the Parser run below.
    if (text.substr(0, 2) == "\xFF\xFE") {
        decoded = Utf16LeToUtf8(text.substr(2));
        text = decoded;
    } else if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        // A UTF-8 byte-order mark is dropped and the rest is read as it is.
        text.remove_prefix(3);
    }
    return Parser(text, hive).Run();
}

bool ParseKeyValues(std::string_view lines, Key* key) {
    // A null hive makes any key line an error, so only one key's values are read.
    return Parser(lines, nullptr).RunValueLines(key);
}

}  // namespace platform::hive
