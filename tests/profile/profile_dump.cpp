// Prints what the private-profile reader answers for each file of a corpus: the section
// list, every key list and every value, for buffer sizes from 0 to beyond what is
// needed, with the count and every byte of the buffer. Built for Windows it prints the
// platform's own answers (Wine's, under Wine); natively, the posix layer's.
//
//   profile_dump print CORPUS NAME                print the answers for CORPUS/NAME
//   profile_dump write CORPUS GOLDEN NAME...      store them as GOLDEN/NAME.txt
//   profile_dump check CORPUS GOLDEN NAME...      compare them with GOLDEN/NAME.txt
//
// CORPUS/NAME.queries, when present, lists further reads, one a line:
// section TAB key TAB default, with \N for none and \t, \\, \xNN escapes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/profile.h"

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// A text argument that may be absent.
struct Text {
    bool present = false;
    std::string bytes;

    static Text None() { return Text(); }
    static Text Of(const std::string& bytes) { return Text{true, bytes}; }
    const char* get() const { return present ? bytes.c_str() : nullptr; }
};

std::string Hex(unsigned char byte) {
    static const char digits[] = "0123456789ABCDEF";
    return std::string("\\x") + digits[byte >> 4] + digits[byte & 15];
}

// One byte as printed: "~" stands for a byte the call left untouched, so "~" itself and
// the backslash are always escaped.
std::string Shown(unsigned char byte) {
    if (byte == 0) return "\\0";
    if (byte < 0x20 || byte > 0x7E || byte == '\\' || byte == '~' || byte == '"') return Hex(byte);
    return std::string(1, static_cast<char>(byte));
}

std::string Quoted(const Text& text) {
    if (!text.present) return "(none)";
    std::string out = "\"";
    for (const char byte : text.bytes) out += Shown(static_cast<unsigned char>(byte));
    return out + "\"";
}

constexpr std::size_t kGuard = 4;

// One read, made twice into buffers filled with different bytes, so that a byte the call
// wrote shows as itself and a byte it left alone as "~"; bytes before and after the
// buffer must stay untouched.
std::string Read(const std::string& path, const Text& section, const Text& key,
                 const Text& defaultText, std::uint32_t size) {
    std::vector<unsigned char> first(size + 2 * kGuard, 0xA5);
    std::vector<unsigned char> second(size + 2 * kGuard, 0x5A);
    const std::uint32_t firstCount =
        platform::ReadProfileString(section.get(), key.get(), defaultText.get(),
                                    reinterpret_cast<char*>(&first[kGuard]), size, path.c_str());
    const std::uint32_t secondCount =
        platform::ReadProfileString(section.get(), key.get(), defaultText.get(),
                                    reinterpret_cast<char*>(&second[kGuard]), size, path.c_str());

    std::string line;
    if (!section.present) {
        line = "sections";
    } else if (!key.present) {
        line = "keys " + Quoted(section);
    } else {
        line = "value " + Quoted(section) + " " + Quoted(key);
    }
    line += " default " + Quoted(defaultText) + " n=" + std::to_string(size) + " -> " +
            std::to_string(firstCount);
    if (secondCount != firstCount) line += " (then " + std::to_string(secondCount) + ")";
    line += " ";
    std::size_t untouched = 0;
    auto flushUntouched = [&] {
        line +=
            untouched > 3 ? "~{" + std::to_string(untouched) + "}" : std::string(untouched, '~');
        untouched = 0;
    };
    for (std::size_t at = 0; at < first.size(); ++at) {
        const bool inside = at >= kGuard && at < kGuard + size;
        if (first[at] != second[at]) {
            if (inside) ++untouched;
            continue;
        }
        flushUntouched();
        if (!inside) line += "<written outside the buffer at " + std::to_string(at) + ">";
        line += Shown(first[at]);
    }
    flushUntouched();
    return line;
}

// The whole answer, read into a buffer that leaves room to spare.
std::string FullAnswer(const std::string& path, const Text& section, const Text& key) {
    for (std::uint32_t size = 4096;; size *= 4) {
        std::vector<char> buffer(size);
        const std::uint32_t count = platform::ReadProfileString(section.get(), key.get(), "",
                                                                buffer.data(), size, path.c_str());
        if (count + 2 < size || size >= (1u << 26)) return std::string(buffer.data(), count);
    }
}

std::vector<std::string> Names(const std::string& list) {
    std::vector<std::string> names;
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = list.find('\0', at);
        names.push_back(list.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return names;
}

// Every size up to a few bytes past what is needed; for long answers the small sizes
// and those around the full length, since the sizes between behave alike.
std::vector<std::uint32_t> Sizes(std::size_t needed) {
    std::vector<std::uint32_t> sizes;
    for (std::uint32_t size = 0; size <= needed + 3; ++size) {
        if (needed > 40 && size > 12 && size + 5 < needed)
            size = static_cast<std::uint32_t>(needed) - 5;
        sizes.push_back(size);
    }
    return sizes;
}

void ReadAllSizes(std::vector<std::string>& lines, const std::string& path, const Text& section,
                  const Text& key, const Text& defaultText) {
    const std::size_t needed = FullAnswer(path, section, key).size() + 2;
    for (const std::uint32_t size : Sizes(needed)) {
        lines.push_back(Read(path, section, key, defaultText, size));
    }
}

std::string Unescaped(const std::string& field) {
    std::string out;
    for (std::size_t at = 0; at < field.size(); ++at) {
        if (field[at] != '\\' || at + 1 == field.size()) {
            out += field[at];
        } else if (field[at + 1] == 't') {
            out += '\t', ++at;
        } else if (field[at + 1] == 'x' && at + 3 < field.size()) {
            out += static_cast<char>(std::strtol(field.substr(at + 2, 2).c_str(), nullptr, 16));
            at += 3;
        } else {
            out += field[++at];
        }
    }
    return out;
}

Text Field(const std::string& field) {
    return field == "\\N" ? Text::None() : Text::Of(Unescaped(field));
}

std::string AsciiUpper(std::string text) {
    for (char& character : text) {
        if (character >= 'a' && character <= 'z') character = static_cast<char>(character - 32);
    }
    return text;
}

std::vector<std::string> Walk(const std::string& corpus, const std::string& name) {
    const std::string path = corpus + kSeparator + name;
    const Text deflt = Text::Of("dflt");
    std::vector<std::string> lines;

    ReadAllSizes(lines, path, Text::None(), Text::None(), deflt);
    std::vector<std::string> seenSections;
    for (const std::string& section : Names(FullAnswer(path, Text::None(), Text::None()))) {
        if (section.empty()) break;
        bool seen = false;
        for (const std::string& other : seenSections) seen = seen || other == section;
        if (seen) continue;
        seenSections.push_back(section);

        ReadAllSizes(lines, path, Text::Of(section), Text::None(), deflt);
        lines.push_back(Read(path, Text::Of(AsciiUpper(section)), Text::None(), deflt, 256));
        lines.push_back(Read(path, Text::Of(" \t" + section + "\t "), Text::None(), deflt, 256));
        std::vector<std::string> seenKeys;
        for (const std::string& key : Names(FullAnswer(path, Text::Of(section), Text::None()))) {
            bool seenKey = false;
            for (const std::string& other : seenKeys) seenKey = seenKey || other == key;
            if (seenKey) continue;
            seenKeys.push_back(key);
            ReadAllSizes(lines, path, Text::Of(section), Text::Of(key), deflt);
            lines.push_back(
                Read(path, Text::Of(section), Text::Of(" " + AsciiUpper(key) + "\t"), deflt, 256));
        }
        if (seenSections.size() == 1) {
            lines.push_back(Read(path, Text::Of(section), Text::Of("no such key"), deflt, 256));
        }
    }
    lines.push_back(Read(path, Text::Of(""), Text::None(), deflt, 256));
    lines.push_back(Read(path, Text::Of("no such section"), Text::None(), deflt, 256));
    lines.push_back(Read(path, Text::Of("no such section"), Text::Of("key"), deflt, 256));

    std::ifstream queries(path.substr(0, path.rfind('.')) + ".queries", std::ios::binary);
    std::string query;
    while (std::getline(queries, query)) {
        if (!query.empty() && query.back() == '\r') query.pop_back();
        if (query.empty() || query[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream split(query);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        while (fields.size() < 3) fields.push_back("\\N");
        const Text section = Field(fields[0]);
        const Text key = Field(fields[1]);
        const Text defaultText = Field(fields[2]);
        const std::size_t needed =
            std::max(FullAnswer(path, section, key).size(), defaultText.bytes.size()) + 2;
        for (const std::uint32_t size : Sizes(needed)) {
            lines.push_back(Read(path, section, key, defaultText, size));
        }
    }
    return lines;
}

std::vector<std::string> ReadLines(const std::string& path, bool& found) {
    std::ifstream file(path, std::ios::binary);
    found = static_cast<bool>(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

#ifndef _WIN32
// --- Where the posix layer departs from Wine on purpose (never under Windows) ---

struct ParsedLine {
    std::string query;  // everything before " n="
    std::uint32_t size = 0;
    std::uint32_t count = 0;
    std::vector<std::string> bytes;  // one entry per buffer byte, "~" when untouched
    bool valid = false;
};

ParsedLine Parse(const std::string& line) {
    ParsedLine parsed;
    const std::size_t sizeAt = line.rfind(" n=");
    const std::size_t arrowAt = line.find(" -> ", sizeAt == std::string::npos ? 0 : sizeAt);
    if (sizeAt == std::string::npos || arrowAt == std::string::npos) return parsed;
    parsed.query = line.substr(0, sizeAt);
    parsed.size = static_cast<std::uint32_t>(std::strtoul(line.c_str() + sizeAt + 3, nullptr, 10));
    char* end = nullptr;
    parsed.count = static_cast<std::uint32_t>(std::strtoul(line.c_str() + arrowAt + 4, &end, 10));
    if (*end != ' ') return parsed;
    for (const char* at = end + 1; *at != '\0';) {
        if (at[0] == '~' && at[1] == '{') {
            char* runEnd = nullptr;
            const unsigned long run = std::strtoul(at + 2, &runEnd, 10);
            parsed.bytes.insert(parsed.bytes.end(), run, "~");
            at = runEnd + 1;
        } else if (at[0] == '\\' && at[1] == 'x') {
            parsed.bytes.emplace_back(at, 4);
            at += 4;
        } else if (at[0] == '\\') {
            parsed.bytes.emplace_back(at, 2);
            at += 2;
        } else {
            parsed.bytes.emplace_back(at, 1);
            ++at;
        }
    }
    parsed.valid = parsed.bytes.size() == parsed.size;
    return parsed;
}

bool IsList(const ParsedLine& line) {
    return line.query.compare(0, 9, "sections ") == 0 || line.query.compare(0, 5, "keys ") == 0;
}

// Wine leaves the last byte of a cut list unwritten; Windows documents a cut list as
// ending with two NULs, and the posix layer writes them, so a caller walking it stops.
bool CutListEndsWithTwoNuls(const ParsedLine& wine, const ParsedLine& posix) {
    const std::uint32_t n = wine.size;
    if (!IsList(wine) || n < 2 || wine.count != n - 2 || posix.count != n - 2) return false;
    for (std::uint32_t at = 0; at + 1 < n; ++at) {
        if (wine.bytes[at] != posix.bytes[at]) return false;
    }
    return wine.bytes[n - 1] == "~" && posix.bytes[n - 1] == "\\0";
}

// Wine cuts one more character off a quoted text that exactly fits the buffer and
// returns bufferSize - 2, which a caller takes for complete; the posix layer returns the
// text whole, with bufferSize - 1, as for any text that fits.
bool ExactFitQuotedTextWhole(const ParsedLine& wine, const ParsedLine& posix,
                             const ParsedLine* posixNext) {
    const std::uint32_t n = wine.size;
    if (n < 2 || wine.count != n - 2 || posix.count != n - 1) return false;
    for (std::uint32_t at = 0; at + 2 < n; ++at) {
        if (wine.bytes[at] != posix.bytes[at]) return false;
    }
    if (wine.bytes[n - 2] != "\\0" || wine.bytes[n - 1] != "~") return false;
    if (posix.bytes[n - 2] == "\\0" || posix.bytes[n - 2] == "~" || posix.bytes[n - 1] != "\\0") {
        return false;
    }
    // Whole indeed: one byte more brings nothing more.
    return posixNext != nullptr && posixNext->query == posix.query && posixNext->count == n - 1;
}

#endif

bool Check(const std::string& corpus, const std::string& golden,
           const std::vector<std::string>& names) {
    std::map<std::string, int> departures;
    int failures = 0;
    for (const std::string& name : names) {
        bool found = false;
        const std::vector<std::string> expected =
            ReadLines(golden + kSeparator + name + ".txt", found);
        if (!found) {
            std::printf("%s: no golden file\n", name.c_str());
            ++failures;
            continue;
        }
        const std::vector<std::string> actual = Walk(corpus, name);
        int mismatches = 0;
        for (std::size_t at = 0; at < std::max(expected.size(), actual.size()); ++at) {
            const std::string want = at < expected.size() ? expected[at] : "(no line)";
            const std::string got = at < actual.size() ? actual[at] : "(no line)";
            if (want == got) continue;
#ifndef _WIN32
            const ParsedLine wine = Parse(want);
            const ParsedLine posix = Parse(got);
            const ParsedLine next = at + 1 < actual.size() ? Parse(actual[at + 1]) : ParsedLine();
            if (wine.valid && posix.valid && wine.query == posix.query && wine.size == posix.size) {
                if (CutListEndsWithTwoNuls(wine, posix)) {
                    ++departures["a cut list ends with two NULs"];
                    continue;
                }
                if (ExactFitQuotedTextWhole(wine, posix, next.valid ? &next : nullptr)) {
                    ++departures["a quoted text that fits exactly is returned whole"];
                    continue;
                }
            }
#endif
            if (++mismatches <= 5) {
                std::printf("%s line %zu\n  expected: %s\n  actual:   %s\n", name.c_str(), at + 1,
                            want.c_str(), got.c_str());
            }
        }
        if (mismatches > 0) {
            std::printf("%s: %d lines differ\n", name.c_str(), mismatches);
            ++failures;
        }
    }
    for (const auto& departure : departures) {
        std::printf("kept on purpose, %d times: %s\n", departure.second, departure.first.c_str());
    }
    std::printf("%zu files, %d failed\n", names.size(), failures);
    return failures == 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: profile_dump print CORPUS NAME\n"
                 "       profile_dump write|check CORPUS GOLDEN NAME...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    const std::string mode = argv[1];
    const std::string corpus = argv[2];
    if (mode == "print") {
        for (const std::string& line : Walk(corpus, argv[3])) std::printf("%s\n", line.c_str());
        return 0;
    }
    const std::string golden = argv[3];
    const std::vector<std::string> names(argv + 4, argv + argc);
    if (mode == "check") return Check(corpus, golden, names) ? 0 : 1;
    if (mode != "write") return Usage();
    for (const std::string& name : names) {
        std::ofstream file(golden + kSeparator + name + ".txt", std::ios::binary | std::ios::trunc);
        for (const std::string& line : Walk(corpus, name)) file << line << '\n';
        if (!file) {
            std::fprintf(stderr, "cannot write the golden file of %s\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
