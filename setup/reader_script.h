#pragma once

#include <cstdint>

// Whether the reader allowed tracking for the book of SetupSettings: its stored
// "ReaderTrack", or 1 when none can be read.
std::int32_t ReadTrackingFlag();

// Writes the reader script at SetupSettings.ReaderScriptPath, when there is one: the
// header, then eight variables the book's pages read (author values, reader identifier,
// how many books the reader ran, what the reader component reports, the book id).
// Missing sources give fixed values; failures are silent. Always returns 1.
int WriteReaderScript();
