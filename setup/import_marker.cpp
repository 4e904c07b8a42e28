#include "setup/import_marker.h"

#include "common/reserved_device_name.h"
#include "platform/text_file.h"
#include "setup/book_file_type.h"

int WriteImportMarker(const char* path) {
    if (path == nullptr || *path == '\0') return 1;
    RegisterBookFileType();
    // A device is no file: the marker is not written to it.
    if (!NamesReservedDevice(path)) platform::WriteTextModeFile(path, " ", 1);
    return 1;
}
