#include "platform/resources.h"

#include <cstring>

#include "platform/module.h"
#include "platform/posix/resources/resource_tables.h"
#include "platform/posix/resources/resource_text.h"

namespace platform {

// The posix build has one module with resources, the program; another handle has none.
int LoadStringResource(ModuleHandle module, unsigned id, char* buffer, int bufferSize) {
    if (buffer == nullptr || bufferSize <= 0) return 0;
    // Only the program itself has resources.
    const posix_resources::StringResource* resource =
        module == GetProgramModule() ? posix_resources::FindStringResource(id) : nullptr;
    if (resource == nullptr) {
        buffer[0] = '\0';
        return 0;
    }
    return posix_resources::CopyTextToBuffer(resource->text, std::strlen(resource->text), buffer,
                                             bufferSize);
}

}  // namespace platform
