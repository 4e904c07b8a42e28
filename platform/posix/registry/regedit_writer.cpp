/*
 * Turns a Hive into REGEDIT4 text: the header, then each key depth-first, parent before its
 * children in the order key.children holds them. Each key is written as its bracketed path line,
 * one line for each value, and a blank line. Each value becomes a quoted text, a dword or hex
 * bytes, whichever its type and data allow, and long hex data wraps onto continued lines.
 * WriteKeyLines gives one key's section on its own, the same bytes WriteHive writes for it.
 */
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/posix/registry/regedit_format.h"
#include "platform/registry.h"

namespace platform::hive {
namespace {

// Continued lines as regedit writes them, so no line grows past 80 columns.
constexpr std::size_t kHexLineEnd = 76;
constexpr char kContinuation[] = "\\\r\n  ";
constexpr std::size_t kContinuedIndent = 2;

// A REG_SZ that a quoted text holds: one line ended by its only NUL.
bool IsPlainText(const std::string& data) {
    // Text with an inner NUL or line break, or with no final NUL, is written as hex instead.
    if (data.empty() || data.back() != '\0') return false;
    for (std::size_t i = 0; i + 1 < data.size(); ++i) {
        const char character = data[i];
        if (character == '\0' || character == '\r' || character == '\n') return false;
    }
    return true;
}

void AppendQuoted(std::string_view text, std::string* out) {
    out->push_back('"');
    for (const char character : text) {
        switch (character) {
            case '\\':
                out->append("\\\\");
                break;
            case '"':
                out->append("\\\"");
                break;
            case '\r':  // only names reach here with these
                out->append("\\r");
                break;
            case '\n':
                out->append("\\n");
                break;
            default:
                out->push_back(character);
        }
    }
    out->push_back('"');
}

// data: four bytes, least significant first.
void AppendDword(const std::string& data, std::string* out) {
    std::uint32_t number = 0;
    // Rebuilds the number from the highest byte down: the bytes 04 03 02 01 give dword:01020304.
    for (int i = 3; i >= 0; --i) {
        number = number << 8 | static_cast<unsigned char>(data[static_cast<std::size_t>(i)]);
    }
    char digits[16];
    // %08x pads to the 8 digits the reader demands.
    std::snprintf(digits, sizeof digits, "dword:%08x", number);
    out->append(digits);
}

// "hex:" for REG_BINARY, "hex(N):" for every other type.
void AppendHexPrefix(std::uint32_t type, std::string* out) {
    if (type == kRegistryBinary) {
        out->append("hex:");
        return;
    }
    char prefix[24];
    // The type is written in hex without padding: type 7 gives "hex(7):".
    std::snprintf(prefix, sizeof prefix, "hex(%x):", type);
    out->append(prefix);
}

// column: where the line stands before the first byte.
void AppendHexBytes(const std::string& data, std::size_t column, std::string* out) {
    static const char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        out->push_back(kDigits[byte >> 4]);
        out->push_back(kDigits[byte & 0xF]);
        column += 2;
        // No comma follows the last byte.
        if (i + 1 == data.size()) break;
        out->push_back(',');
        ++column;
        // The line wraps after a comma once the column reaches 76, and the continued line starts
        // at column 2, after its two blanks.
        if (column >= kHexLineEnd) {
            out->append(kContinuation);
            column = kContinuedIndent;
        }
    }
}

void AppendValue(const Value& value, std::string* out) {
    // lineStart lets the hex bytes know how far the line already reaches, counting the name and
    // the prefix.
    const std::size_t lineStart = out->size();
    if (value.name.empty()) {
        out->push_back('@');
    } else {
        AppendQuoted(value.name, out);
    }
    out->push_back('=');
    if (value.type == kRegistryString && IsPlainText(value.data)) {
        // The final NUL is left off, and the reader adds it back.
        AppendQuoted(std::string_view(value.data).substr(0, value.data.size() - 1), out);
    } else if (value.type == kRegistryDword && value.data.size() == 4) {
        AppendDword(value.data, out);
    } else {
        AppendHexPrefix(value.type, out);
        AppendHexBytes(value.data, out->size() - lineStart, out);
    }
    out->append("\r\n");
}

// A key with neither values nor a path (the root) needs no line of its own.
void AppendKeyLines(const std::string& rootName, const Key& key, std::string* out) {
    if (key.path.empty() && key.values.empty()) return;
    out->push_back('[');
    out->append(rootName);
    if (!key.path.empty()) {
        out->push_back('\\');
        out->append(key.path);
    }
    out->append("]\r\n");
    for (const Value& value : key.values) AppendValue(value, out);
    out->append("\r\n");
}

void AppendKey(const Hive& hive, const Key& key, std::string* out) {
    AppendKeyLines(hive.rootName(), key, out);
    // The iteration order of children decides the order of the written keys.
    for (const auto& child : key.children) AppendKey(hive, *child.second, out);
}

}  // namespace

std::string WriteHive(const Hive& hive) {
    std::string out = "REGEDIT4\r\n\r\n";
    AppendKey(hive, hive.root(), &out);
    return out;
}

std::string WriteKeyLines(const std::string& rootName, const Key& key) {
    std::string out;
    AppendKeyLines(rootName, key, &out);
    return out;
}

}  // namespace platform::hive
