#pragma once

// Takes the book file type back from the classes root: the extension's default value, while
// it still names this program's class (the empty extension and class keys stay, as every key
// does). True when it did; what it did or left is said through the run's account.
bool RemoveBookFileTypeRegistration();

// Takes back the type as the desktop knows it where it keeps its own record (Linux: the
// MIME package), while it is as this program made it.
void WithdrawBookFileTypeFromDesktop();
