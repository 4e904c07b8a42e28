#pragma once

#include "registry/reg_key.h"

// Each takes back one kind of file setup made for the book, only while it is as setup left
// it, and says in the run's account what it removed or left and why. Each returns true
// when it changed anything.

// The shortcut recorded under valueName in the book key, and its launcher where the desktop
// has one, when each still leads to the book's file; the recorded value is emptied once
// nothing of the shortcut is left to take back. bookFile: empty when the book's file is not
// known, and nothing is then taken.
bool TakeBackShortcut(const RegKey& book, const char* valueName, const char* bookFile);

// The reader script, when its bytes are those setup recorded a digest of.
bool TakeBackReaderScript(const RegKey& book, const char* path);

// The import marker, when it still holds the one blank setup wrote.
bool TakeBackImportMarker(const char* path);
