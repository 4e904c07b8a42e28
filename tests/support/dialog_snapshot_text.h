#pragma once

#include <string>
#include <vector>

// The snapshot lines that show a dialog as a person sees it (tests/support/dialog_run.h):
//   dialog "<title>"
//   <id> <CLASS> enabled|disabled checked|unchecked|- "<text>"
// made alike from the posix stand-in's transcript and by the Windows dialog driver, so
// the two compare line for line.

enum class SnapshotCheck { NotCheckable, Unchecked, Checked, Indeterminate };

struct SnapshotControl {
    int id;                 // -1 for a control without an id
    std::string className;  // in capitals: BUTTON, EDIT, STATIC
    bool enabled;
    SnapshotCheck check;
    std::string text;  // UTF-8
};

std::vector<std::string> SnapshotLines(const std::string& title,
                                       const std::vector<SnapshotControl>& controls);

// The text in double quotes with \\, \", \r and \n escaped, as a snapshot line shows it.
std::string SnapshotQuoted(const std::string& text);
