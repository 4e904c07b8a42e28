/*
 * Registers the book file type and writes the import marker for setup, reporting each outcome.
 * Every path returns 1, so setup goes on whatever happens here.
 */
#include "setup/import_marker.h"

#include <cstdint>
#include <string>

#include "platform/diagnostics.h"
#include "platform/file_name_rules.h"
#include "platform/text_file.h"
#include "registry/session_lock.h"
#include "setup/book_file_type.h"
#include "setup/installation_record.h"
#include "setup/setup_settings.h"

int WriteImportMarker(const char* path) {
    if (path == nullptr || *path == '\0') {
        // The message separates two cases: no file name given, or a name that yielded no path.
        platform::ReportSkipped(SetupSettings.ImportFileName.empty()
                                    ? "file type and import marker: no importtoliradofilename given"
                                    : "file type and import marker: no path in the install folder");
        return 1;
    }
    {
        // No removal run takes the type back between this run's look and its record.
        const SessionLock lock(kBookRecordsLockName);
        bool registeredNow = false;
        RegisterBookFileType(&registeredNow);
        // Only a registration that this call wrote is recorded, so a class that was already
        // registered is never recorded as this program's to take back.
        if (registeredNow) RecordFileTypeRegistered();
    }
    if (platform::RefusedAsFileName("import marker", path)) return 1;
    std::int32_t error = 0;
    // The file holds a single blank, with length 1. error receives the system code used in the
    // report.
    if (platform::WriteTextModeFile(path, " ", 1, &error)) {
        platform::ReportDone("import marker " + std::string(path) + " written");
    } else {
        platform::ReportRefusal("import marker " + std::string(path) +
                                " not written: " + platform::SystemErrorText(error));
    }
    return 1;
}
