/*
 * Reads the dialog script language into actions and writes an action back as script text for
 * messages. ScriptReader walks the string once with a single position, taking steps separated by
 * ";" with blanks around them and skipping empty steps. It keeps only the first error, with its
 * 1-based byte column, and on any error drops every action, so a caller gets the whole script or
 * nothing. DescribeAction quotes text with the same two escapes the reader accepts.
 */
#include "tests/tools/dialog_driver/dialog_script.h"

namespace dialog_driver {
namespace {

// CR and LF count as blanks, so a script may span several lines.
bool IsBlank(char character) {
    return character == ' ' || character == '\t' || character == '\r' || character == '\n';
}

// Holds a reference to the script, so it must not outlive that string; ParseDialogScript uses it
// within one call.
class ScriptReader {
public:
    explicit ScriptReader(const std::string& script) : script_(script) {}

    DialogScript Read() {
        DialogScript result;
        for (;;) {
            SkipBlanks();
            if (AtEnd()) break;
            if (Peek() == ';') {  // an empty step, as after a final ";"
                ++position_;
                continue;
            }
            ScriptAction action;
            if (!ReadAction(action)) break;
            result.actions.push_back(std::move(action));
            SkipBlanks();
            if (AtEnd()) break;
            // A step must end at ";" or at the script's end: "click 1 click 2" fails at column 9,
            // where the second click begins.
            if (Peek() != ';') {
                Fail("expected \";\" after the step");
                break;
            }
            ++position_;
        }
        result.error = error_;
        if (!error_.empty()) result.actions.clear();
        return result;
    }

private:
    bool AtEnd() const { return position_ >= script_.size(); }
    char Peek() const { return script_[position_]; }

    void SkipBlanks() {
        while (!AtEnd() && IsBlank(Peek())) ++position_;
    }

    // Returns false so a reader can end with return Fail(...); the column counts bytes, so a
    // non-ASCII letter before the error adds more than one.
    bool Fail(const std::string& what) {
        if (error_.empty()) error_ = "column " + std::to_string(position_ + 1) + ": " + what;
        return false;
    }

    bool ReadAction(ScriptAction& action) {
        const std::size_t start = position_;
        while (!AtEnd() && Peek() >= 'a' && Peek() <= 'z') ++position_;
        const std::string word = script_.substr(start, position_ - start);
        if (word == "cancel") {
            action.kind = ScriptAction::Kind::Cancel;
            return true;
        }
        if (word == "click") {
            action.kind = ScriptAction::Kind::Click;
            return ReadControlId(action.controlId);
        }
        if (word == "text") {
            action.kind = ScriptAction::Kind::Text;
            if (!ReadControlId(action.controlId)) return false;
            if (AtEnd() || !IsBlank(Peek())) return Fail("expected a blank before the text");
            SkipBlanks();
            return ReadQuotedText(action.text);
        }
        // Going back to the word's start makes the column point at it: "click 1001; clik 1" fails
        // at column 13.
        position_ = start;
        return Fail("expected click, text or cancel");
    }

    // Ids are 16-bit in a dialog template, -1 standing for none.
    bool ReadControlId(int& controlId) {
        // The word and its id need a blank between them, so "click1" is refused.
        if (AtEnd() || !IsBlank(Peek())) return Fail("expected a blank before the control id");
        SkipBlanks();
        const std::size_t start = position_;
        const bool negative = !AtEnd() && Peek() == '-';
        if (negative) ++position_;
        long value = 0;
        std::size_t digits = 0;
        for (; !AtEnd() && Peek() >= '0' && Peek() <= '9'; ++position_, ++digits) {
            // Digits past the range are still consumed but no longer added, so value cannot
            // overflow: "99999999" stops at 99999 and is refused below.
            if (value <= 65535) value = value * 10 + (Peek() - '0');
        }
        if (digits == 0) {
            position_ = start;
            return Fail("expected a control id");
        }
        if (negative) value = -value;
        // Accepts -1 to 65535; "-0" reads as 0 and "-2" is refused.
        if (value < -1 || value > 65535) {
            position_ = start;
            return Fail("control id out of range");
        }
        controlId = static_cast<int>(value);
        return true;
    }

    bool ReadQuotedText(std::string& text) {
        if (AtEnd() || Peek() != '"') return Fail("expected a text in double quotes");
        ++position_;
        for (;;) {
            if (AtEnd()) return Fail("the text has no closing quote");
            const char character = script_[position_++];
            if (character == '"') return true;
            if (character == '\\') {
                if (AtEnd() || (Peek() != '"' && Peek() != '\\')) {
                    return Fail("only \\\" and \\\\ may follow a backslash");
                }
                text += script_[position_++];
            } else {
                text += character;
            }
        }
    }

    const std::string& script_;
    std::size_t position_ = 0;
    std::string error_;
};

// A script's own escaping: only \" and \\, so a CR or LF stands in the text as it is.
std::string ScriptQuoted(const std::string& text) {
    // The inverse of ReadQuotedText: the text a"b is written as "a\"b".
    std::string quoted = "\"";
    for (char character : text) {
        if (character == '"' || character == '\\') quoted += '\\';
        quoted += character;
    }
    return quoted + "\"";
}

}  // namespace

DialogScript ParseDialogScript(const std::string& script) { return ScriptReader(script).Read(); }

// Cancel leaves the switch and reaches the final return, so every path returns a text.
std::string DescribeAction(const ScriptAction& action) {
    switch (action.kind) {
        case ScriptAction::Kind::Click:
            return "click " + std::to_string(action.controlId);
        case ScriptAction::Kind::Text:
            return "text " + std::to_string(action.controlId) + " " + ScriptQuoted(action.text);
        case ScriptAction::Kind::Cancel:
            break;
    }
    return "cancel";
}

}  // namespace dialog_driver
