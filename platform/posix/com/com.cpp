#include "platform/com.h"

#include "platform/com_objects.h"
#include "platform/posix/com/in_process_servers.h"
#include "platform/posix/shell/shell_link_object.h"
#include "platform/posix/status/system_status.h"
#include "platform/shell_link.h"

// COM as far as the program needs it: a nesting count for the apartment, the shell link
// object, and in-process servers. Libraries stay loaded while the apartment lives.
namespace platform {
namespace {

thread_local int initializationCount = 0;

}  // namespace

HResult InitializeCom() {
    return initializationCount++ == 0 ? kOk : posix_status::kAlreadyInitialized;
}

void UninitializeCom() {
    if (initializationCount == 0) return;
    if (--initializationCount == 0) posix_com::UnloadUnusedLibraries();
}

HResult CreateComObject(const Guid& classId, std::uint32_t serverKinds, const Guid& interfaceId,
                        void** object) {
    if (object == nullptr) return kNullPointer;
    *object = nullptr;
    if (initializationCount == 0) return posix_status::kNotInitialized;
    if ((serverKinds & kInProcessServer) == 0) return kClassNotRegistered;
    // The shell's own class, which Windows provides in-process.
    if (classId == kShellLinkClassId) {
        return posix_shell_link::CreateShellLinkObject(interfaceId, object);
    }
    return posix_com::CreateInProcessObject(classId, interfaceId, object);
}

}  // namespace platform
