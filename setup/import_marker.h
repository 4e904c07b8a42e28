#pragma once

// Registers the book file type, then writes the import marker, a file holding one blank,
// at the path. An empty path touches neither the registry nor any file. Always returns 1.
int WriteImportMarker(const char* path);
