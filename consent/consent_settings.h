#pragma once

#include <cstdint>

#include "common/fixed_text.h"

struct ConsentSettingsRecord {
    FixedText<1024> BookId;  // names the book key; empty: no referral record
    FixedText<1024> AuthorUserId;
    FixedText<1024> AuthorSku;
    FixedText<1024> AuthorPartnerId;
    FixedText<1024> ParametersFilePath;  // command line only; empty: no parameters file
    std::int32_t ConsentGiven = 0;       // 1 once the reader accepted in the dialog
    bool Silent = false;                 // option "silent" 1: nobody is there to answer
};

extern ConsentSettingsRecord ConsentSettings;

// Empties every text, counts the reader as not consenting, and the run as not silent.
void ResetConsentSettings();

int ConsentOptionHandler(const char* name, const char* value);
int ConsentParameterHandler(const char* section, const char* key, const char* value);

// Reads the command line, then the parameters file it names, so file values win.
// False when either reading failed: the run then ends without touching anything.
bool LoadConsentSettings(const char* commandLine);
