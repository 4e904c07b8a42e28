#include "setup/import_marker.h"

#include "platform/reserved_device_path.h"
#include "platform/text_file.h"
#include "registry/session_lock.h"
#include "setup/book_file_type.h"
#include "setup/installation_record.h"

int WriteImportMarker(const char* path) {
    if (path == nullptr || *path == '\0') return 1;
    {
        // No removal run takes the type back between this run's look and its record.
        const SessionLock lock(kBookRecordsLockName);
        bool registeredNow = false;
        RegisterBookFileType(&registeredNow);
        if (registeredNow) RecordFileTypeRegistered();
    }
    if (!platform::RefusedAsDevice("import marker", path)) {
        platform::WriteTextModeFile(path, " ", 1);
    }
    return 1;
}
