#include "setup/import_marker.h"

#include "platform/reserved_device_path.h"
#include "platform/text_file.h"
#include "setup/book_file_type.h"

int WriteImportMarker(const char* path) {
    if (path == nullptr || *path == '\0') return 1;
    RegisterBookFileType();
    if (!platform::RefusedAsDevice("import marker", path)) {
        platform::WriteTextModeFile(path, " ", 1);
    }
    return 1;
}
