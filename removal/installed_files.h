#pragma once

#include "registry/reg_key.h"

// Each takes back one kind of file setup made for the book, only while it is as setup left
// it, and says in the run's account what it removed or left and why. Each returns true
// when it changed anything.

// Each shortcut of the book key's list listName, and its launcher where the desktop has one,
// that still leads to the book's file (bookFile; when empty, none does). A recorded shortcut
// that is gone, taken back or no shortcut any more leaves the list; one that leads to another
// file (another copy's, or one the reader re-pointed) is left and stays on it.
bool TakeBackShortcuts(const RegKey& book, const char* listName, const char* bookFile);

// The reader script, when its bytes are those of a script setup recorded the digest of.
bool TakeBackReaderScript(const RegKey& book, const char* path);

// The import marker, when it still holds the one blank setup wrote.
bool TakeBackImportMarker(const char* path);
