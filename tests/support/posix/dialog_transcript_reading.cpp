/*
 * Parses the dialog transcript into snapshot lines. Each record is a word naming its kind, then
 * its fields. An action record opens a dialog, and the dialog and control records after it give
 * that dialog's title and controls. FieldReader walks the bytes with one position, and its first
 * fault ends the reading; the dialogs gathered up to then still become entries.
 */
#include "tests/support/posix/dialog_transcript_reading.h"

#include <cstdlib>
#include <utility>

#include "tests/support/dialog_snapshot_text.h"
#include "tests/support/temporary_folder.h"

namespace {

// The transcript's fields in turn. The first field that is not as it should be stops
// the reading and says at which byte.
class FieldReader {
public:
    explicit FieldReader(std::string text) : text_(std::move(text)) {}

    bool AtEnd() const { return position_ >= text_.size(); }
    const std::string& Error() const { return error_; }

    // The bytes up to the blank or line end that ends the field.
    std::string Word() {
        const std::size_t end = text_.find_first_of(" \n", position_);
        // Text that stops without a blank or line end fails.
        if (end == std::string::npos) return Fail("a field without its end");
        std::string word = text_.substr(position_, end - position_);
        position_ = end + 1;
        return word;
    }

    // Empty words and words with trailing non-digits fail and read as 0: "12" gives 12, while
    // "12x" fails.
    int Number() {
        const std::string word = Word();
        char* end = nullptr;
        const long number = std::strtol(word.c_str(), &end, 10);
        if (word.empty() || *end != '\0') {
            Fail("not a number: " + word);
            return 0;
        }
        return static_cast<int>(number);
    }

    // Its length in bytes, a colon, the bytes, then a blank or line end.
    std::string Counted() {
        // For "5:hello " read from byte 0, the colon is at 1 and the count is 5. Since 5 < 8 - 1 -
        // 1, "hello" is taken, and position_ lands on the blank at 7 and then moves to 8.
        const std::size_t colon = text_.find(':', position_);
        if (colon == std::string::npos) return Fail("a text without its length");
        const std::string length = text_.substr(position_, colon - position_);
        char* end = nullptr;
        const unsigned long count = std::strtoul(length.c_str(), &end, 10);
        if (length.empty() || *end != '\0') return Fail("not a length: " + length);
        // The check leaves room for the one terminating byte, so text_[position_] below stays in
        // range.
        if (count >= text_.size() - colon - 1) return Fail("a text cut short");
        std::string counted = text_.substr(colon + 1, count);
        position_ = colon + 1 + count;
        if (text_[position_] != ' ' && text_[position_] != '\n') return Fail("a text too long");
        ++position_;
        return counted;
    }

    std::string Fail(const std::string& what) {
        // Only the first fault's message is kept, naming where reading stood. Moving to the end
        // makes AtEnd true, so the reading loop stops.
        if (error_.empty()) error_ = "byte " + std::to_string(position_) + ": " + what;
        position_ = text_.size();
        return "";
    }

private:
    std::string text_;
    std::size_t position_ = 0;
    std::string error_;
};

struct RecordedDialog {
    std::string action;
    std::string title;
    std::vector<SnapshotControl> controls;
};

std::string InCapitals(std::string text) {
    for (char& character : text) {
        // Changes ASCII letters only; other bytes, UTF-8 included, stay as they are.
        if (character >= 'a' && character <= 'z')
            character = static_cast<char>(character - 'a' + 'A');
    }
    return text;
}

bool ReadEnabled(FieldReader* fields) {
    const std::string word = fields->Word();
    if (word != "enabled" && word != "disabled") fields->Fail("not enabled or disabled: " + word);
    // Anything but "enabled" reads as disabled.
    return word == "enabled";
}

// A three-state box in its third state shows as unchecked.
SnapshotCheck ReadCheck(FieldReader* fields) {
    const std::string word = fields->Word();
    if (word == "-") return SnapshotCheck::NotCheckable;
    if (word != "0" && word != "1" && word != "2") fields->Fail("not a check state: " + word);
    return word == "1" ? SnapshotCheck::Checked : SnapshotCheck::Unchecked;
}

SnapshotControl ReadControl(FieldReader* fields) {
    SnapshotControl control{};
    control.id = fields->Number();
    control.enabled = ReadEnabled(fields);
    control.check = ReadCheck(fields);
    // The fields come in this order: id, enabled, check state, class name, then text.
    control.className = InCapitals(fields->Counted());
    control.text = fields->Counted();
    return control;
}

// Adds the record that starts with kind to dialogs.
void ReadRecord(const std::string& kind, FieldReader* fields,
                std::vector<RecordedDialog>* dialogs) {
    if (kind == "action") {
        dialogs->push_back({fields->Counted(), "", {}});
    } else if (dialogs->empty()) {
        // A dialog record, a control record or an unknown kind that comes ahead of the first
        // action fails.
        fields->Fail("a " + kind + " record before any action");
    } else if (kind == "dialog") {
        dialogs->back().title = fields->Counted();
    } else if (kind == "control") {
        dialogs->back().controls.push_back(ReadControl(fields));
    } else {
        fields->Fail("an unknown record: " + kind);
    }
}

}  // namespace

DialogTranscriptReading ReadDialogTranscript(const std::string& path) {
    FieldReader fields(ReadTextFile(path));
    std::vector<RecordedDialog> dialogs;
    while (!fields.AtEnd()) ReadRecord(fields.Word(), &fields, &dialogs);
    DialogTranscriptReading reading;
    reading.error = fields.Error();
    for (const RecordedDialog& dialog : dialogs) {
        // An action without a dialog record still gives an entry, with an empty title.
        reading.entries.push_back({dialog.action, SnapshotLines(dialog.title, dialog.controls)});
    }
    return reading;
}
