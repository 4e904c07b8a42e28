#pragma once

#include <string>

// The platform's way of naming the program that opens the book's files: on posix
// WEBBOOK_OPEN_COMMAND, on Windows the "open" command of the file type of
// RecordingOpener::kRecordedExtension.
void RegisterOpener(const std::string& programPath);
void UnregisterOpener();

// The open-recorder program built beside the tests.
std::string OpenRecorderPath();
