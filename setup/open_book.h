#pragma once

// Opens the file with the application the platform associates with it (the verb "open"),
// in a window the reader sees, and does not wait for it. Returns 1 when the platform
// started the opening, 0 otherwise or when the path is empty.
int OpenBook(const char* path);
