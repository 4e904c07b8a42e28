#pragma once

#include <string>
#include <vector>

// Runs the built program while a dialog script answers its dialog as a person would, and
// records what the person saw before each action.
//
// The script is the one the posix stand-in reads from WEBBOOK_DIALOGS: actions separated
// by ";", each `click ID`, `text ID "..."` or `cancel`. On posix the program follows it
// itself; on Windows a driver finds the program's dialog, reads its controls and clicks,
// types or sends the cancel command through the real window messages.
//
// Each snapshot describes the open dialog, one line per control in template order:
//   <id> <CLASS> enabled|disabled checked|unchecked|- "<text>"
// with the class in capitals (BUTTON, EDIT, STATIC), a check state only for check boxes
// and radio buttons ("-" for others), the text in UTF-8 with \\, \", \r and \n escaped,
// and -1 for a control without an id. The first line of a snapshot is
//   dialog "<title>"
struct DialogRun {
    int exitCode = -1;
    // snapshots[i] is the dialog as it stood before action i; empty when no dialog showed.
    std::vector<std::vector<std::string>> snapshots;
    std::string errors;  // what the program or the driver said went wrong
};

DialogRun RunProgramWithDialog(const std::vector<std::string>& arguments,
                               const std::string& script);

// As RunProgramWithDialog, with arguments in UTF-8 whatever the code page: on Windows the
// program gets its command line in UTF-16, as a book's extractor hands it a folder of any
// name; on posix the arguments are these bytes.
DialogRun RunProgramWithDialogFromUtf8(const std::vector<std::string>& arguments,
                                       const std::string& script);
