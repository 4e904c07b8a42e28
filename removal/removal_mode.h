#pragma once

class RemovalMode {
public:
    RemovalMode();  // resets RemovalSettings

    // Takes back what setup made for the book, as far as it is still as setup left it: the
    // recorded shortcuts and their launchers, the reader script and the import marker, and
    // the book file type once no book needs it. Marks the book's entry removed. No dialog.
    // Always returns 1.
    int Run(const char* commandLine);
};

// The run after its settings are read and name a book: what RemovalMode::Run does under
// the lock.
void RemoveBook();
