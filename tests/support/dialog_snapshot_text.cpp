/*
 * Builds the text lines of a dialog snapshot from a title and a list of control records.
 * SnapshotLines writes a "dialog" line first and then one line per control in the order given,
 * quoting every text through SnapshotQuoted. CheckWord turns the check state into its word, so
 * both producers of snapshots format each line the same way.
 */
#include "tests/support/dialog_snapshot_text.h"

namespace {

// "indeterminate" is no word of the format, and no line of the posix stand-in has it:
// a comparison with such a line fails rather than passing by chance.
const char* CheckWord(SnapshotCheck check) {
    // NotCheckable breaks out of the switch and reaches the "-" below. So does any value outside
    // the four enumerators.
    switch (check) {
        case SnapshotCheck::Checked:
            return "checked";
        case SnapshotCheck::Unchecked:
            return "unchecked";
        case SnapshotCheck::Indeterminate:
            return "indeterminate";
        case SnapshotCheck::NotCheckable:
            break;
    }
    return "-";
}

}  // namespace

// Only backslash, double quote, CR and LF are escaped; other bytes, UTF-8 included, pass through
// as they are. For example, a"b becomes "a\"b".
std::string SnapshotQuoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char character : text) {
        switch (character) {
            case '\\':
                quoted += "\\\\";
                break;
            case '"':
                quoted += "\\\"";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case '\n':
                quoted += "\\n";
                break;
            default:
                quoted += character;
        }
    }
    return quoted + "\"";
}

std::vector<std::string> SnapshotLines(const std::string& title,
                                       const std::vector<SnapshotControl>& controls) {
    // The title line comes first, so a control's line index is its position plus one.
    std::vector<std::string> lines{"dialog " + SnapshotQuoted(title)};
    for (const SnapshotControl& control : controls) {
        // The spaces live inside the pieces: "enabled " ends with one. For example, id 3, BUTTON,
        // enabled, checked, OK gives: 3 BUTTON enabled checked "OK".
        lines.push_back(std::to_string(control.id) + " " + control.className + " " +
                        (control.enabled ? "enabled " : "disabled ") + CheckWord(control.check) +
                        " " + SnapshotQuoted(control.text));
    }
    return lines;
}
