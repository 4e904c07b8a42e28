#include "platform/resources.h"

#include <cstring>

#include "platform/posix/resource_tables.h"
#include "platform/posix/resource_text.h"

namespace platform {

// The posix build has one module, so every handle names the program's own strings.
int LoadStringResource(ModuleHandle, unsigned id, char* buffer, int bufferSize) {
    if (buffer == nullptr || bufferSize <= 0) return 0;
    const posix_resources::StringResource* resource = posix_resources::FindStringResource(id);
    if (resource == nullptr) {
        buffer[0] = '\0';
        return 0;
    }
    return posix_resources::CopyTextToBuffer(resource->text, std::strlen(resource->text), buffer,
                                             bufferSize);
}

}  // namespace platform
