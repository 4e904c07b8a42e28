#pragma once

#include <string>

// What setup made that the book's uninstaller cannot name, recorded in the book's referral
// entry for a later removal run: only into a book key that exists (a consent run made it),
// as the install directory is.

// The full path of a shortcut just made; valueName is the layout's value for its kind.
void RecordMadeShortcut(const char* valueName, const std::string& path);

// That this run registered the book file type itself.
void RecordFileTypeRegistered();

// The digest of the reader script as this run stored it, so that removal takes back only
// that file and never one edited or replaced since.
void RecordReaderScript(const std::string& storedBytes);
