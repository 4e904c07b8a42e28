#pragma once

#include <string>

// What setup made that the book's uninstaller cannot name, recorded in the book's referral
// entry for a later removal run: only into a book key that exists (a consent run made it),
// as the install directory is. Each copy of a book and each run adds its own.

// The full path of a shortcut just made; listName is the layout's list for its kind.
void RecordMadeShortcut(const char* listName, const std::string& path);

// The install folder, among the folders the book is installed in.
void RecordInstalledFolder();

// That this run registered the book file type itself.
void RecordFileTypeRegistered();

// The digest of the reader script as this run stored it, so that removal takes back only
// such a file and never one edited or replaced since.
void RecordReaderScript(const std::string& storedBytes);
