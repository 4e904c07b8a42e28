#pragma once

class ConsentMode {
public:
    ConsentMode();  // resets ConsentSettings

    // Asks the reader, then stores the identifier (accepted only) and the book's referral
    // record. Always returns 1.
    int Run(const char* commandLine);
};

// The steps after the dialog.
void RecordConsent();
