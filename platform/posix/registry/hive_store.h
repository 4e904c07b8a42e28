#pragma once

// The hives as the registry calls see them: each hive file's text as last read, kept while
// the file is unchanged, so that every call sees the latest file at the cost of a stat; and
// each change made under the hive's lock to the latest file, which is then replaced whole.
// Not safe for threads by itself: registry.cpp calls it under one lock.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/posix/files/file_descriptor.h"
#include "platform/posix/registry/hive_text.h"
#include "platform/registry.h"

namespace platform::posix_registry {

// The store's word, on a hive file it wrote, that the file's key lines are in its order:
// a stamp, which stands only while the file is unchanged, so a file that holds it is
// searched where it lies, without being read whole or checked again.
inline constexpr char kKeyOrderStamp[] = "user.webbook-autorun.key-order";

// The last reading of one hive file. The file read stays open so that its inode cannot be
// reused by a newer file, which would otherwise be able to pass for it.
struct CachedHive {
    std::string path;
    std::string rootName;
    bool current = false;  // hive (or failure) matches the file as identity says
    bool fileExists = false;
    bool readOnly = false;  // the file has no write permission; taken at every look
    posix_files::FileIdentity identity;
    std::uint64_t digest = 0;  // of the bytes read, while the identity is not settled
    posix_files::FileDescriptor pinned;
    std::unique_ptr<hive::HiveText> text;  // null when the file is no hive
    std::string lastReport;

    void Invalidate();
};

// The entry of the hive file at path, made when missing; the least recently used entry
// goes when there are too many.
CachedHive& CachedHiveAt(const std::string& path, const char* rootName);

// Brings entry up to the file on disk: a stat when the file is unchanged (and a digest of
// its bytes while its last change is within the clock's tick), a new reading when not. A
// missing file is an empty hive; one that does not read is kRegistryCorrupt.
RegistryStatus LoadHive(CachedHive& entry);

// The answer of a hive whose text, read further, turned out to be no hive (error says
// why): reported, and kRegistryCorrupt until the file changes.
RegistryStatus Unreadable(CachedHive& entry, const std::string& error);

// The answer of a hive whose file could not be read further: reported, and read afresh
// at the next call.
RegistryStatus NotRead(CachedHive& entry, const std::string& error);

// Edits the latest hive under the lock; *changed says whether anything changed.
using HiveChange = std::function<RegistryStatus(hive::HiveText& text, bool* changed)>;

// Makes the folder when missing, takes the hive's lock, loads the latest file and applies
// change; the file is replaced only when change reports a change and succeeds, and only
// when it reads whole. A hive file without write permission is refused
// (kRegistryAccessDenied).
RegistryStatus ChangeHive(CachedHive& entry, const HiveChange& change);

// How many hive files the store has read; lets tests see that a reading was reused.
std::uint64_t ParseCount();

}  // namespace platform::posix_registry
