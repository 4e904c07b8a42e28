// Reads the program's resource script and writes the posix build's resource tables: a C++
// source that defines FindDialogTemplate and FindStringResource (resource_tables.h).
//
//   resource_table_generator SCRIPT INCLUDE_FOLDER OUTPUT
//
// Only the part of the resource language that the script uses is understood: the
// directives #pragma code_page(65001), #pragma once, #include and #define of a value;
// LANGUAGE; DIALOG with STYLE, EXSTYLE, CAPTION, FONT and CONTROL statements; STRINGTABLE.
// Anything else stops the build with the file, line and column, as a compiler would.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/posix/resources/resource_styles.h"
#include "platform/posix/text/utf_codec.h"

namespace {

constexpr int kUtf8CodePage = 65001;

struct Location {
    std::string file;
    int line = 1;
    int column = 1;
};

class ScriptError : public std::runtime_error {
public:
    ScriptError(const Location& where, const std::string& message)
        : std::runtime_error(where.file + ":" + std::to_string(where.line) + ":" +
                             std::to_string(where.column) + ": error: " + message) {}
};

enum class TokenKind { Name, Number, Text, Punctuation };

struct Token {
    TokenKind kind;
    std::string text;  // the name, the unescaped string, or the punctuation character
    std::int64_t number = 0;
    Location where;
    bool nonAscii = false;  // a string with bytes above 0x7F
};

bool IsNameStart(char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
           character == '_';
}

bool IsNameCharacter(char character) {
    return IsNameStart(character) || (character >= '0' && character <= '9');
}

bool IsDigit(char character) { return character >= '0' && character <= '9'; }

// Turns the script and the files it includes into one stream of tokens, with the
// directives carried out and #define'd names replaced where they are used.
class ScriptReader {
public:
    explicit ScriptReader(std::string includeFolder) : includeFolder_(std::move(includeFolder)) {}

    void ReadFile(const std::string& path, const Location* includedFrom) {
        std::ifstream stream(path, std::ios::binary);
        if (!stream) {
            const std::string message = "cannot read " + path;
            if (includedFrom != nullptr) throw ScriptError(*includedFrom, message);
            throw std::runtime_error(message);
        }
        if (readOnce_.count(path) != 0) return;
        std::ostringstream content;
        content << stream.rdbuf();
        ReadText(path, content.str());
    }

    std::vector<Token> TakeTokens() { return std::move(tokens_); }

private:
    void ReadText(const std::string& file, const std::string& text) {
        Location where{file, 1, 1};
        std::size_t index = 0;
        bool lineStart = true;
        auto advance = [&](std::size_t count) {
            for (std::size_t step = 0; step < count && index < text.size(); ++step, ++index) {
                if (text[index] == '\n') {
                    ++where.line;
                    where.column = 1;
                    lineStart = true;
                } else {
                    ++where.column;
                }
            }
        };
        while (index < text.size()) {
            const char character = text[index];
            if (character == ' ' || character == '\t' || character == '\r' || character == '\n') {
                advance(1);
                continue;
            }
            if (text.compare(index, 2, "//") == 0) {
                while (index < text.size() && text[index] != '\n') advance(1);
                continue;
            }
            if (text.compare(index, 2, "/*") == 0) {
                const Location start = where;
                const std::size_t end = text.find("*/", index + 2);
                if (end == std::string::npos) throw ScriptError(start, "unterminated comment");
                advance(end + 2 - index);
                continue;
            }
            if (character == '#' && lineStart) {
                std::size_t end = text.find('\n', index);
                if (end == std::string::npos) end = text.size();
                const Location start = where;
                Directive(file, start, text.substr(index, end - index));
                advance(end - index);
                continue;
            }
            lineStart = false;
            const Location start = where;
            std::size_t length = 0;
            Token token = NextToken(text, index, start, &length);
            advance(length);
            Emit(std::move(token), 0);
        }
    }

    // One token at text[index]; *length receives the characters it spans.
    Token NextToken(const std::string& text, std::size_t index, const Location& where,
                    std::size_t* length) {
        const char character = text[index];
        if (IsNameStart(character)) {
            std::size_t end = index;
            while (end < text.size() && IsNameCharacter(text[end])) ++end;
            *length = end - index;
            return Token{TokenKind::Name, text.substr(index, end - index), 0, where, false};
        }
        if (IsDigit(character)) {
            std::size_t end = index;
            while (end < text.size() && IsNameCharacter(text[end])) ++end;
            *length = end - index;
            const std::string spelling = text.substr(index, end - index);
            return Token{TokenKind::Number, spelling, ParseNumber(spelling, where), where, false};
        }
        if (character == '"') return ReadString(text, index, where, length);
        if (character == ',' || character == '|' || character == '-' || character == '{' ||
            character == '}') {
            *length = 1;
            return Token{TokenKind::Punctuation, std::string(1, character), 0, where, false};
        }
        throw ScriptError(where, std::string("unexpected character '") + character + "'");
    }

    static std::int64_t ParseNumber(const std::string& spelling, const Location& where) {
        const bool hexadecimal =
            spelling.size() > 2 && spelling[0] == '0' && (spelling[1] == 'x' || spelling[1] == 'X');
        const int base = hexadecimal ? 16 : 10;
        std::int64_t value = 0;
        for (std::size_t index = hexadecimal ? 2 : 0; index < spelling.size(); ++index) {
            const char digit = spelling[index];
            int digitValue = -1;
            if (IsDigit(digit)) digitValue = digit - '0';
            if (base == 16 && digit >= 'a' && digit <= 'f') digitValue = digit - 'a' + 10;
            if (base == 16 && digit >= 'A' && digit <= 'F') digitValue = digit - 'A' + 10;
            if (digitValue < 0) throw ScriptError(where, "malformed number '" + spelling + "'");
            value = value * base + digitValue;
            if (value > 0xFFFFFFFFLL) throw ScriptError(where, "number too large: " + spelling);
        }
        return value;
    }

    // A string in double quotes: "" stands for one quote; \r, \n, \t and \\ are escapes.
    static Token ReadString(const std::string& text, std::size_t start, const Location& where,
                            std::size_t* length) {
        std::string value;
        bool nonAscii = false;
        Location at = where;
        std::size_t index = start + 1;
        ++at.column;
        for (;;) {
            if (index >= text.size() || text[index] == '\n') {
                throw ScriptError(where, "unterminated string");
            }
            const char character = text[index];
            if (character == '"') {
                if (index + 1 < text.size() && text[index + 1] == '"') {
                    value += '"';
                    index += 2;
                    at.column += 2;
                    continue;
                }
                ++index;
                break;
            }
            if (character == '\\') {
                const char escaped = index + 1 < text.size() ? text[index + 1] : '\0';
                switch (escaped) {
                    case 'r':
                        value += '\r';
                        break;
                    case 'n':
                        value += '\n';
                        break;
                    case 't':
                        value += '\t';
                        break;
                    case '\\':
                        value += '\\';
                        break;
                    default:
                        throw ScriptError(at, std::string("unsupported escape '\\") + escaped +
                                                  "' (only \\r, \\n, \\t and \\\\)");
                }
                index += 2;
                at.column += 2;
                continue;
            }
            if (static_cast<unsigned char>(character) >= 0x80) nonAscii = true;
            value += character;
            ++index;
            ++at.column;
        }
        if (!platform::posix_text::IsUtf8(value)) {
            throw ScriptError(where, "string is not valid UTF-8");
        }
        *length = index - start;
        return Token{TokenKind::Text, value, 0, where, nonAscii};
    }

    void Directive(const std::string& file, const Location& where, const std::string& line) {
        std::string body = line.substr(1);
        while (!body.empty() && (body.back() == '\r' || body.back() == ' ')) body.pop_back();
        std::istringstream words(body);
        std::string keyword;
        words >> keyword;
        if (keyword == "pragma") {
            std::string rest;
            std::getline(words, rest);
            rest.erase(0, rest.find_first_not_of(' '));
            if (rest == "once") {
                readOnce_.insert(file);
                return;
            }
            if (rest.rfind("code_page(", 0) == 0 && rest.back() == ')') {
                const std::string number = rest.substr(10, rest.size() - 11);
                if (number != std::to_string(kUtf8CodePage)) {
                    throw ScriptError(where, "only code_page(65001) is supported");
                }
                codePage_ = kUtf8CodePage;
                return;
            }
            throw ScriptError(where, "unsupported #pragma '" + rest + "'");
        }
        if (keyword == "include") {
            std::string target;
            words >> target;
            // The platform's own headers are not read: their names that the script may
            // use are known already (resource_styles.h).
            if (target.size() > 2 && target.front() == '<' && target.back() == '>') return;
            if (target.size() > 2 && target.front() == '"' && target.back() == '"') {
                ReadFile(includeFolder_ + "/" + target.substr(1, target.size() - 2), &where);
                return;
            }
            throw ScriptError(where, "malformed #include");
        }
        if (keyword == "define") {
            std::string name;
            words >> name;
            if (name.empty() || !IsNameStart(name[0]))
                throw ScriptError(where, "malformed #define");
            const std::size_t valueStart = line.find(name, line.find("define")) + name.size();
            std::vector<Token> saved = std::move(tokens_);
            tokens_.clear();
            ReadText(where.file, line.substr(valueStart));
            for (Token& token : tokens_) {
                token.where.line = where.line;
                token.where.column += where.column + static_cast<int>(valueStart) - 1;
            }
            macros_[name] = std::move(tokens_);
            tokens_ = std::move(saved);
            return;
        }
        throw ScriptError(where, "unsupported directive '#" + keyword + "'");
    }

    void Emit(Token token, int depth) {
        if (token.kind == TokenKind::Name) {
            const auto macro = macros_.find(token.text);
            if (macro != macros_.end()) {
                if (depth > 16) throw ScriptError(token.where, "#define nested too deeply");
                for (Token replacement : macro->second) {
                    replacement.where = token.where;
                    Emit(std::move(replacement), depth + 1);
                }
                return;
            }
        }
        if (token.kind == TokenKind::Text && token.nonAscii && codePage_ != kUtf8CodePage) {
            throw ScriptError(token.where,
                              "non-ASCII text needs #pragma code_page(65001) before it");
        }
        tokens_.push_back(std::move(token));
    }

    std::string includeFolder_;
    std::vector<Token> tokens_;
    std::map<std::string, std::vector<Token>> macros_;
    std::set<std::string> readOnce_;
    int codePage_ = 0;
};

struct Control {
    int id;
    std::string className;
    std::uint32_t style;
    int x, y, width, height;
    std::string text;
};

struct Dialog {
    int id;
    std::uint32_t style = 0;
    std::uint32_t extendedStyle = 0;
    int x, y, width, height;
    std::string title;
    std::string fontName;
    int fontPointSize = 0;
    std::vector<Control> controls;
};

struct Resources {
    std::vector<Dialog> dialogs;
    std::map<unsigned, std::string> strings;
};

class ScriptParser {
public:
    ScriptParser(std::vector<Token> tokens, std::string file)
        : tokens_(std::move(tokens)), file_(std::move(file)) {}

    Resources Parse() {
        Resources resources;
        std::set<int> dialogIds;
        while (!AtEnd()) {
            if (IsName("LANGUAGE")) {
                Next();
                Expression(0, 0xFFFF, "language");
                ExpectPunctuation(',');
                Expression(0, 0xFFFF, "sublanguage");
            } else if (IsName("STRINGTABLE")) {
                Next();
                ParseStringTable(&resources.strings);
            } else {
                const Location where = Peek().where;
                Dialog dialog = ParseDialog();
                if (!dialogIds.insert(dialog.id).second) {
                    throw ScriptError(where,
                                      "dialog " + std::to_string(dialog.id) + " defined twice");
                }
                resources.dialogs.push_back(std::move(dialog));
            }
        }
        return resources;
    }

private:
    Dialog ParseDialog() {
        Dialog dialog{};
        dialog.id = static_cast<int>(Expression(1, 0xFFFF, "dialog id"));
        ExpectName("DIALOG");
        dialog.x = static_cast<int>(Expression(-32768, 32767, "x"));
        ExpectPunctuation(',');
        dialog.y = static_cast<int>(Expression(-32768, 32767, "y"));
        ExpectPunctuation(',');
        dialog.width = static_cast<int>(Expression(0, 32767, "width"));
        ExpectPunctuation(',');
        dialog.height = static_cast<int>(Expression(0, 32767, "height"));
        bool styled = false;
        for (;;) {
            if (IsName("STYLE")) {
                Next();
                dialog.style |= static_cast<std::uint32_t>(Expression(0, 0xFFFFFFFF, "style"));
                styled = true;
            } else if (IsName("EXSTYLE")) {
                Next();
                dialog.extendedStyle =
                    static_cast<std::uint32_t>(Expression(0, 0xFFFFFFFF, "extended style"));
            } else if (IsName("CAPTION")) {
                Next();
                dialog.title = Text("caption");
                // As windres does: a caption brings its title bar.
                dialog.style |= platform::posix_resources::kCaptionStyle;
            } else if (IsName("FONT")) {
                Next();
                dialog.fontPointSize = static_cast<int>(Expression(1, 0xFFFF, "point size"));
                ExpectPunctuation(',');
                dialog.fontName = Text("font name");
                dialog.style |= platform::posix_resources::kSetFontStyle;
            } else {
                break;
            }
        }
        if (!styled) throw ScriptError(Peek().where, "a DIALOG needs a STYLE statement here");
        ExpectBlockStart();
        while (!IsBlockEnd()) {
            ExpectName("CONTROL");
            Control control{};
            control.text = Text("control text");
            ExpectPunctuation(',');
            const std::int64_t id = Expression(-1, 0xFFFF, "control id");
            control.id = id == 0xFFFF ? -1 : static_cast<int>(id);
            ExpectPunctuation(',');
            control.className = Text("class name");
            ExpectPunctuation(',');
            // As windres does: every control is a visible child.
            control.style = static_cast<std::uint32_t>(Expression(0, 0xFFFFFFFF, "style")) |
                            platform::posix_resources::kChildStyle |
                            platform::posix_resources::kVisibleStyle;
            ExpectPunctuation(',');
            control.x = static_cast<int>(Expression(-32768, 32767, "x"));
            ExpectPunctuation(',');
            control.y = static_cast<int>(Expression(-32768, 32767, "y"));
            ExpectPunctuation(',');
            control.width = static_cast<int>(Expression(0, 32767, "width"));
            ExpectPunctuation(',');
            control.height = static_cast<int>(Expression(0, 32767, "height"));
            dialog.controls.push_back(std::move(control));
        }
        Next();
        return dialog;
    }

    void ParseStringTable(std::map<unsigned, std::string>* strings) {
        ExpectBlockStart();
        while (!IsBlockEnd()) {
            const Location where = Peek().where;
            const auto id = static_cast<unsigned>(Expression(0, 0xFFFF, "string id"));
            if (IsPunctuation(',')) Next();
            std::string text = Text("string");
            if (!strings->emplace(id, std::move(text)).second) {
                throw ScriptError(where, "string " + std::to_string(id) + " defined twice");
            }
        }
        Next();
    }

    // Numbers and known names joined by "|"; a number may carry a minus sign.
    std::int64_t Expression(std::int64_t smallest, std::int64_t largest, const char* what) {
        const Location where = Peek().where;
        std::int64_t value = Operand(what);
        while (IsPunctuation('|')) {
            Next();
            value |= Operand(what);
        }
        if (value < smallest || value > largest) {
            throw ScriptError(where, std::string(what) + " out of range: " + std::to_string(value));
        }
        return value;
    }

    std::int64_t Operand(const char* what) {
        const Token& token = Peek();
        if (token.kind == TokenKind::Punctuation && token.text == "-") {
            Next();
            const Token& number = Peek();
            if (number.kind != TokenKind::Number) {
                throw ScriptError(number.where, std::string("expected a number for the ") + what);
            }
            Next();
            return -number.number;
        }
        if (token.kind == TokenKind::Number) {
            Next();
            return token.number;
        }
        if (token.kind == TokenKind::Name) {
            for (const auto& constant : platform::posix_resources::kResourceScriptNames) {
                if (token.text == constant.name) {
                    Next();
                    return constant.value;
                }
            }
            throw ScriptError(token.where, "unknown name '" + token.text + "'");
        }
        throw ScriptError(token.where, std::string("expected the ") + what);
    }

    // One string, or several written one after the other, joined.
    std::string Text(const char* what) {
        if (Peek().kind != TokenKind::Text) {
            throw ScriptError(Peek().where, std::string("expected the ") + what + " in quotes");
        }
        std::string text;
        while (!AtEnd() && Peek().kind == TokenKind::Text) {
            text += Peek().text;
            Next();
        }
        return text;
    }

    void ExpectBlockStart() {
        if (IsName("BEGIN") || IsPunctuation('{')) {
            Next();
            return;
        }
        throw ScriptError(Peek().where, "expected BEGIN");
    }

    bool IsBlockEnd() {
        if (AtEnd()) throw ScriptError(EndLocation(), "missing END");
        return IsName("END") || IsPunctuation('}');
    }

    void ExpectName(const char* name) {
        if (!IsName(name)) throw ScriptError(Peek().where, std::string("expected ") + name);
        Next();
    }

    void ExpectPunctuation(char character) {
        if (!IsPunctuation(character)) {
            throw ScriptError(Peek().where, std::string("expected '") + character + "'");
        }
        Next();
    }

    bool IsName(const char* name) {
        return !AtEnd() && Peek().kind == TokenKind::Name && Peek().text == name;
    }

    bool IsPunctuation(char character) {
        return !AtEnd() && Peek().kind == TokenKind::Punctuation && Peek().text[0] == character;
    }

    const Token& Peek() {
        if (AtEnd()) throw ScriptError(EndLocation(), "unexpected end of the script");
        return tokens_[position_];
    }

    void Next() { ++position_; }
    bool AtEnd() const { return position_ >= tokens_.size(); }

    Location EndLocation() const {
        if (tokens_.empty()) return Location{file_, 1, 1};
        return tokens_.back().where;
    }

    std::vector<Token> tokens_;
    std::string file_;
    std::size_t position_ = 0;
};

// A C++ string literal holding text byte for byte; bytes outside printable ASCII as
// octal escapes, which never run into the characters that follow.
std::string Literal(const std::string& text) {
    std::string literal = "\"";
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (character == '"' || character == '\\') {
            literal += '\\';
            literal += character;
        } else if (byte >= 0x20 && byte < 0x7F && character != '?') {
            literal += character;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            literal += escape;
        }
    }
    return literal + "\"";
}

std::string Hexadecimal(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08Xu", static_cast<unsigned>(value));
    return text;
}

std::string TablesSource(const Resources& resources, const std::string& scriptName) {
    std::ostringstream out;
    out << "// Generated from " << scriptName << " by resource_table_generator. Do not edit.\n"
        << "#include \"platform/posix/resources/resource_tables.h\"\n\n"
        << "namespace platform::posix_resources {\nnamespace {\n\n";
    for (const Dialog& dialog : resources.dialogs) {
        if (dialog.controls.empty()) continue;
        out << "const DialogControl kDialog" << dialog.id << "Controls[] = {\n";
        for (const Control& control : dialog.controls) {
            out << "    {" << control.id << ", " << Literal(control.className) << ", "
                << Hexadecimal(control.style) << ", " << control.x << ", " << control.y << ", "
                << control.width << ", " << control.height << ",\n     " << Literal(control.text)
                << "},\n";
        }
        out << "};\n\n";
    }
    out << "const DialogTemplate kDialogs[] = {\n";
    for (const Dialog& dialog : resources.dialogs) {
        out << "    {" << dialog.id << ", " << Hexadecimal(dialog.style) << ", "
            << Hexadecimal(dialog.extendedStyle) << ", " << dialog.x << ", " << dialog.y << ", "
            << dialog.width << ", " << dialog.height << ", " << Literal(dialog.title) << ", "
            << Literal(dialog.fontName) << ", " << dialog.fontPointSize << ", "
            << (dialog.controls.empty() ? "nullptr"
                                        : "kDialog" + std::to_string(dialog.id) + "Controls")
            << ", " << dialog.controls.size() << "},\n";
    }
    // A last entry that no search finds keeps the array non-empty.
    out << "    {0, 0, 0, 0, 0, 0, 0, \"\", \"\", 0, nullptr, 0},\n};\n\n";
    out << "const StringResource kStrings[] = {\n";
    for (const auto& [id, text] : resources.strings) {
        out << "    {" << id << "u,\n     " << Literal(text) << "},\n";
    }
    out << "    {0x10000u, nullptr},\n};\n\n";
    out << "}  // namespace\n\n"
        << "const DialogTemplate* FindDialogTemplate(int id) {\n"
        << "    for (const DialogTemplate& dialog : kDialogs) {\n"
        << "        if (dialog.id == id && id != 0) return &dialog;\n"
        << "    }\n"
        << "    return nullptr;\n"
        << "}\n\n"
        << "const StringResource* FindStringResource(unsigned id) {\n"
        << "    for (const StringResource& string : kStrings) {\n"
        << "        if (string.id == id && string.text != nullptr) return &string;\n"
        << "    }\n"
        << "    return nullptr;\n"
        << "}\n\n"
        << "}  // namespace platform::posix_resources\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: resource_table_generator SCRIPT INCLUDE_FOLDER OUTPUT\n";
        return 2;
    }
    const std::string script = argv[1];
    try {
        ScriptReader reader(argv[2]);
        reader.ReadFile(script, nullptr);
        const Resources resources = ScriptParser(reader.TakeTokens(), script).Parse();
        const std::string source = TablesSource(resources, script);
        // Written whole, then moved into place, so a failed run leaves no half table.
        const std::string output = argv[3];
        const std::string temporary = output + ".partial";
        {
            std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
            stream << source;
            if (!stream.flush()) throw std::runtime_error("cannot write " + temporary);
        }
        if (std::rename(temporary.c_str(), output.c_str()) != 0) {
            throw std::runtime_error("cannot write " + output);
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
