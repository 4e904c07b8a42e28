#pragma once

#include <string>

// The platform's way of naming the program that opens the book's files: on posix
// WEBBOOK_OPEN_COMMAND, on Windows the "open" command of the file type of
// RecordingOpener::kRecordedExtension. The recorder learns where to write its record and
// which shortcut to watch (none when empty) from that command on Windows, since an
// elevated program there has the desktop's own shell start it, with the shell's
// environment; on posix from the environment that reaches it through the program.
void RegisterOpener(const std::string& programPath, const std::string& recordPath,
                    const std::string& watchedShortcut);
void UnregisterOpener();

// The open-recorder program built beside the tests.
std::string OpenRecorderPath();
