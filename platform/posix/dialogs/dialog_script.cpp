/*
 * Parses the WEBBOOK_DIALOGS text into a list of actions by hand. ScriptParser walks the string
 * with a single position_, and each helper consumes what it needs and leaves position_ just after
 * it. Any syntax problem is thrown as a ScriptError naming the column; ParseDialogScript catches
 * it and returns the message with no actions, so a script is taken whole or not at all.
 */
#include "platform/posix/dialogs/dialog_script.h"

#include <stdexcept>

namespace platform::posix_dialogs {
namespace {

class ScriptError : public std::runtime_error {
public:
    // Columns count from one: an error at position 0 reads "column 1: ...".
    ScriptError(std::size_t position, const std::string& message)
        : std::runtime_error("column " + std::to_string(position + 1) + ": " + message) {}
};

bool IsBlank(char character) {
    return character == ' ' || character == '\t' || character == '\r' || character == '\n';
}

class ScriptParser {
public:
    explicit ScriptParser(const std::string& script) : script_(script) {}

    std::vector<DialogAction> Actions() {
        std::vector<DialogAction> actions;
        for (;;) {
            SkipBlanks();
            if (AtEnd()) return actions;
            if (script_[position_] == ';') {  // an empty action, as in a trailing ";"
                ++position_;
                continue;
            }
            actions.push_back(Action());
            SkipBlanks();
            // After an action only the end or ";" may follow, so "click 1 click 2" fails here.
            if (!AtEnd()) {
                if (script_[position_] != ';') {
                    throw ScriptError(position_, "expected \";\" between actions");
                }
                ++position_;
            }
        }
    }

private:
    DialogAction Action() {
        const std::size_t start = position_;
        std::string word;
        // Only lowercase ASCII letters form the word, so "Click" yields an empty word and fails as
        // an unknown action.
        while (!AtEnd() && script_[position_] >= 'a' && script_[position_] <= 'z') {
            word += script_[position_++];
        }
        DialogAction action{};
        if (word == "click") {
            action.kind = DialogAction::Kind::Click;
            action.controlId = ControlId(word);
        } else if (word == "text") {
            action.kind = DialogAction::Kind::Text;
            action.controlId = ControlId(word);
            action.text = QuotedText();
        } else if (word == "cancel") {
            action.kind = DialogAction::Kind::Cancel;
        } else {
            throw ScriptError(start, "unknown action (expected click, text or cancel)");
        }
        // written spans the whole action as it stands in the script, quoted text included; it
        // labels failures and transcript entries.
        action.written = script_.substr(start, position_ - start);
        return action;
    }

    int ControlId(const std::string& action) {
        const std::size_t afterWord = position_;
        SkipBlanks();
        // A blank must separate the word from the id; at the very end this check passes and the
        // missing digits fail below instead.
        if (position_ == afterWord && !AtEnd()) {
            throw ScriptError(position_, "expected a blank after \"" + action + "\"");
        }
        const std::size_t start = position_;
        const bool negative = !AtEnd() && script_[position_] == '-';
        if (negative) ++position_;
        long value = 0;
        std::size_t digits = 0;
        while (!AtEnd() && script_[position_] >= '0' && script_[position_] <= '9') {
            // Digits keep being consumed once value passes 65535 but stop growing it, so a long id
            // cannot overflow: "70000" reaches 70000 and fails the range check, as does any longer
            // run.
            if (value <= 65535) value = value * 10 + (script_[position_] - '0');
            ++position_;
            ++digits;
        }
        if (digits == 0) throw ScriptError(start, "expected a control id after \"" + action + "\"");
        if (negative) value = -value;
        // -1 is the only negative id accepted; "-2" fails here, and "-" with no digits failed
        // above.
        if (value < -1 || value > 65535) throw ScriptError(start, "control id out of range");
        return static_cast<int>(value);
    }

    std::string QuotedText() {
        const std::size_t afterId = position_;
        SkipBlanks();
        // The position_ == afterId test demands at least one blank before the opening quote, as
        // after the word.
        if (AtEnd() || script_[position_] != '"' || position_ == afterId) {
            throw ScriptError(position_, "expected a blank and the text in double quotes");
        }
        const std::size_t opening = position_++;
        std::string text;
        for (;;) {
            if (AtEnd()) throw ScriptError(opening, "the text has no closing quote");
            const char character = script_[position_++];
            if (character == '"') return text;
            if (character == '\\') {
                // A backslash keeps only the character after it, which must be a quote or a
                // backslash; anything else, or the end of the script, is an error reported at the
                // backslash.
                if (AtEnd() || (script_[position_] != '"' && script_[position_] != '\\')) {
                    throw ScriptError(position_ - 1, "only \\\" and \\\\ are escapes in a text");
                }
                text += script_[position_++];
                continue;
            }
            text += character;
        }
    }

    void SkipBlanks() {
        while (!AtEnd() && IsBlank(script_[position_])) ++position_;
    }

    bool AtEnd() const { return position_ >= script_.size(); }

    const std::string& script_;
    std::size_t position_ = 0;
};

}  // namespace

DialogScript ParseDialogScript(const std::string& script) {
    DialogScript parsed;
    try {
        parsed.actions = ScriptParser(script).Actions();
    } catch (const ScriptError& error) {
        // An error leaves no actions, so a half-read script never runs in part.
        parsed.actions.clear();
        parsed.error = error.what();
    }
    return parsed;
}

}  // namespace platform::posix_dialogs
