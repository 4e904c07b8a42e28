#pragma once

#include <cstddef>

#include "platform/com_objects.h"

namespace platform {

// An item identifier list that the shell allocated (ITEMIDLIST), opaque to the program and
// freed with the shell's allocator.
struct ItemIdList;

inline constexpr int kDesktopDirectoryFolder = 0x10;  // CSIDL_DESKTOPDIRECTORY
inline constexpr std::size_t kShellPathSize = 260;    // MAX_PATH

// The identifier list of a special folder (SHGetSpecialFolderLocation, no owner window).
// On success *list may still be null.
HResult GetSpecialFolderLocation(int folder, ItemIdList** list);

// The file-system path of the list into path, which holds kShellPathSize bytes, in the ANSI
// code page and naming that very folder (on Windows its short form where the code page
// cannot hold its name). False when the list names no file-system folder or the folder has
// no such form.
bool GetPathFromItemIdList(const ItemIdList* list, char* path);

// IMalloc, every operation in its slot.
class ShellAllocator : public ComUnknown {
public:
    virtual void* COM_CALLING_CONVENTION Alloc(std::size_t size) = 0;
    virtual void* COM_CALLING_CONVENTION Realloc(void* block, std::size_t size) = 0;
    virtual void COM_CALLING_CONVENTION Free(void* block) = 0;
    virtual std::size_t COM_CALLING_CONVENTION GetSize(void* block) = 0;
    virtual int COM_CALLING_CONVENTION DidAlloc(void* block) = 0;
    virtual void COM_CALLING_CONVENTION HeapMinimize() = 0;

protected:
    ~ShellAllocator() = default;
};

// The shell's task allocator (SHGetMalloc).
HResult GetShellAllocator(ShellAllocator** allocator);

// Owns an identifier list from the shell and frees it with the shell's allocator.
class OwnedItemIdList {
public:
    OwnedItemIdList() = default;
    ~OwnedItemIdList() { Reset(); }
    OwnedItemIdList(const OwnedItemIdList&) = delete;
    OwnedItemIdList& operator=(const OwnedItemIdList&) = delete;

    // Where a call stores a new list; any list held is freed first.
    ItemIdList** Receive() {
        Reset();
        return &list_;
    }
    void Reset() {
        if (list_ == nullptr) return;
        ComPointer<ShellAllocator> allocator;
        if (!Failed(GetShellAllocator(reinterpret_cast<ShellAllocator**>(allocator.Receive())))) {
            allocator->Free(list_);
        }
        list_ = nullptr;
    }
    const ItemIdList* get() const { return list_; }
    explicit operator bool() const { return list_ != nullptr; }

private:
    ItemIdList* list_ = nullptr;
};

}  // namespace platform
