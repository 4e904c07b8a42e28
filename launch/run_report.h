#pragma once

// Writes "ExitCode" in section "ADRTP" of the report file; other entries stay.
void WriteRunReport(const char* path, int exitCode);
