/*
 * Creates COM objects from the program's Guid values, converting each to the platform's GUID.
 */
#include "platform/com_objects.h"

#include <objbase.h>

#include <cstring>

namespace platform {
namespace {

static_assert(sizeof(Guid) == sizeof(GUID), "Guid is laid out as GUID");

// Copies the bytes rather than casting; the static assertion above checks only that both types
// have the same size.
GUID ToPlatform(const Guid& guid) {
    GUID result;
    std::memcpy(&result, &guid, sizeof result);
    return result;
}

}  // namespace

// No outer object is given, so the new object is not aggregated.
HResult CreateComObject(const Guid& classId, std::uint32_t serverKinds, const Guid& interfaceId,
                        void** object) {
    return CoCreateInstance(ToPlatform(classId), nullptr, serverKinds, ToPlatform(interfaceId),
                            object);
}

}  // namespace platform
