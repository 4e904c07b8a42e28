/*
 * Answers the shell's desktop-folder queries on POSIX. GetSpecialFolderLocation looks up the
 * desktop folder, checks that it exists as a folder, and answers a malloc'd copy of its path as
 * the identifier list. GetPathFromItemIdList copies that path back out, and GetShellAllocator
 * hands out the one process-wide allocator whose Free releases such a list.
 */
#include "platform/shell_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/posix/shell/desktop_folder.h"
#include "platform/posix/status/system_status.h"

// An identifier list here is a block of the shell's allocator holding the folder's path
// and its NUL; the allocator is malloc.
namespace platform {
namespace {

using posix_status::kInvalidArgument;
constexpr HResult kFileNotFound = posix_status::StatusFromSystemError(posix_status::kFileNotFound);

class MallocAllocator final : public ShellAllocator {
public:
    // No interface is offered: the object is cleared and kNoInterface answered.
    HResult COM_CALLING_CONVENTION QueryInterface(const Guid&, void** object) override {
        *object = nullptr;
        return kNoInterface;
    }
    std::uint32_t COM_CALLING_CONVENTION AddRef() override {
        return 1;
    }  // one for the whole process
    std::uint32_t COM_CALLING_CONVENTION Release() override { return 1; }
    void* COM_CALLING_CONVENTION Alloc(std::size_t size) override { return std::malloc(size); }
    void* COM_CALLING_CONVENTION Realloc(void* block, std::size_t size) override {
        return std::realloc(block, size);
    }
    void COM_CALLING_CONVENTION Free(void* block) override { std::free(block); }
    std::size_t COM_CALLING_CONVENTION GetSize(void*) override {
        // malloc keeps no size it can report, so the largest size_t is answered.
        return static_cast<std::size_t>(-1);
    }
    int COM_CALLING_CONVENTION DidAlloc(void*) override { return -1; }  // cannot tell
    void COM_CALLING_CONVENTION HeapMinimize() override {}
};

MallocAllocator shellAllocator;

HResult Refuse(const std::string& what, const std::string& reason, HResult status) {
    posix_status::Diagnose("desktop folder " + what + ": " + reason);
    return status;
}

}  // namespace

HResult GetSpecialFolderLocation(int folder, ItemIdList** list) {
    if (list == nullptr) return kInvalidArgument;
    *list = nullptr;
    // Only the desktop directory is known; any other folder is an invalid argument, with *list
    // left null.
    if (folder != kDesktopDirectoryFolder) return kInvalidArgument;

    std::string path;
    std::string reason;
    if (!posix_folders::DesktopFolder(&path, &reason))
        return Refuse("unknown", reason, kFileNotFound);
    struct stat status;
    // stat follows links, so a link to a folder passes.
    if (stat(path.c_str(), &status) != 0) return Refuse(path, std::strerror(errno), kFileNotFound);
    if (!S_ISDIR(status.st_mode)) return Refuse(path, "not a folder", kFileNotFound);

    // One byte more for the NUL that GetPathFromItemIdList later finds with strlen.
    void* block = shellAllocator.Alloc(path.size() + 1);
    if (block == nullptr) return kOutOfMemory;
    std::memcpy(block, path.c_str(), path.size() + 1);
    *list = static_cast<ItemIdList*>(block);
    return kOk;
}

bool GetPathFromItemIdList(const ItemIdList* list, char* path) {
    if (list == nullptr || path == nullptr) return false;
    const char* text = reinterpret_cast<const char*>(list);
    const std::size_t length = std::strlen(text);
    // path must hold kShellPathSize bytes; a path that would fit only without its NUL is refused
    // and path left empty.
    if (length >= kShellPathSize) {
        path[0] = '\0';
        return false;
    }
    std::memcpy(path, text, length + 1);
    return true;
}

HResult GetShellAllocator(ShellAllocator** allocator) {
    if (allocator == nullptr) return kInvalidArgument;
    *allocator = &shellAllocator;
    return kOk;
}

}  // namespace platform
