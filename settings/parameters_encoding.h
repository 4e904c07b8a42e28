#pragma once

// A parameters file is read in the ANSI code page, so one saved as UTF-8 (what most
// editors now write) reads as other characters wherever that code page is not UTF-8:
// "Éditions" becomes "Ã‰ditions".

// True when the text holds characters beyond ASCII and every byte beyond ASCII belongs to
// a well-formed UTF-8 sequence: text that was very likely saved as UTF-8.
bool LooksLikeUtf8(const char* text);

// Says, through the run's account, that the parameters file at path held text that looks
// like UTF-8 while the ANSI code page is another; nothing where it is UTF-8.
void ReportUtf8LookingParametersFile(const char* path);
