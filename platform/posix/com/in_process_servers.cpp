/*
 * Looks up the shared library registered for a class under the classes root, loads it with dlopen,
 * and asks its DllGetClassObject for a class factory that then creates the requested object. A
 * library that exports that entry point is recorded in a file-wide list, so it stays loaded while
 * objects made from it may still exist. UnloadUnusedLibraries later asks each recorded library's
 * DllCanUnloadNow, closes those that answer kOk and keeps the rest for its next call. The registry
 * lookup, path formatting and reporting are private helpers used by CreateInProcessObject.
 */
#include "platform/posix/com/in_process_servers.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/com_calling_convention.h"
#include "platform/posix/files/file_io.h"
#include "platform/posix/status/system_status.h"
#include "platform/registry.h"

namespace platform::posix_com {
namespace {

using posix_status::kErrorInLibrary;
// Status for a registered library that fails the file check or that dlopen refuses, built from the
// system's module-not-found code.
constexpr HResult kLibraryNotFound =
    posix_status::StatusFromSystemError(posix_status::kModuleNotFound);

using GetClassObjectEntry = HResult(COM_CALLING_CONVENTION*)(const Guid& classId,
                                                             const Guid& interfaceId,
                                                             void** object);
using CanUnloadNowEntry = HResult(COM_CALLING_CONVENTION*)();

// Handles from dlopen whose DllGetClassObject was found; only UnloadUnusedLibraries closes them.
std::vector<void*> loadedLibraries;

std::string ClassKeyPath(const Guid& classId) {
    // The longest path is 6 for "CLSID\", 38 for the braced 36-character GUID and 15 for
    // "\InprocServer32", which is 59 bytes plus the terminator, so 64 is enough.
    char text[64];
    std::snprintf(text, sizeof text,
                  "CLSID\\{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}\\InprocServer32",
                  classId.data1, classId.data2, classId.data3, classId.data4[0], classId.data4[1],
                  classId.data4[2], classId.data4[3], classId.data4[4], classId.data4[5],
                  classId.data4[6], classId.data4[7]);
    return text;
}

// The library registered for the class; false when none is.
bool RegisteredLibrary(const Guid& classId, std::string* library) {
    RegistryKeyHandle key = nullptr;
    if (OpenRegistryKey(ClassesRoot(), ClassKeyPath(classId).c_str(), kKeyRead, &key) !=
        kRegistrySuccess) {
        return false;
    }
    // The first query passes no buffer and only learns the size of the default value; a size of
    // zero counts as not registered.
    std::uint32_t byteCount = 0;
    bool found =
        QueryRegistryValue(key, nullptr, nullptr, nullptr, &byteCount) == kRegistrySuccess &&
        byteCount > 0;
    if (found) {
        // One extra zero byte keeps the text terminated even if the stored value carries no
        // terminator.
        std::vector<char> text(byteCount + 1, '\0');
        found =
            QueryRegistryValue(key, nullptr, nullptr, text.data(), &byteCount) == kRegistrySuccess;
        // assign stops at the first zero byte, so an empty stored name leaves library empty and
        // the check below returns false.
        library->assign(text.data());
    }
    CloseRegistryKey(key);
    return found && !library->empty();
}

void Report(const std::string& library, const std::string& what) {
    posix_status::Diagnose("in-process server " + library + " " + what);
}

}  // namespace

HResult CreateInProcessObject(const Guid& classId, const Guid& interfaceId, void** object) {
    std::string library;
    if (!RegisteredLibrary(classId, &library)) return kClassNotRegistered;

    // Loading a FIFO or a device would wait for a writer that may never come. A bare name
    // is looked for in the system's library folders only.
    const int error =
        library.find('/') == std::string::npos ? 0 : posix_files::RegularFileStatus(library);
    // Only a path containing a slash is checked; a bare name gives 0 and goes straight to dlopen.
    if (error != 0) {
        Report(library, "cannot be loaded: " + posix_files::FileErrorText(error));
        return kLibraryNotFound;
    }
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here rather than at its
    // first call; RTLD_LOCAL keeps the library's symbols out of later lookups.
    void* loaded = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (loaded == nullptr) {
        // dlerror can return null, and the reason is then left empty.
        const char* reason = dlerror();
        Report(library, std::string("cannot be loaded: ") + (reason ? reason : ""));
        return kLibraryNotFound;
    }
    const auto getClassObject =
        reinterpret_cast<GetClassObjectEntry>(dlsym(loaded, "DllGetClassObject"));
    if (getClassObject == nullptr) {
        Report(library, "has no entry point DllGetClassObject");
        // No object can come from this library, so it is closed at once and never recorded.
        dlclose(loaded);
        return kErrorInLibrary;
    }
    // From here on the library may hold objects; it is unloaded with the apartment.
    loadedLibraries.push_back(loaded);

    ComClassFactory* factory = nullptr;
    HResult result =
        getClassObject(classId, kClassFactoryInterfaceId, reinterpret_cast<void**>(&factory));
    // A success that returns no factory is reported as kClassNotAvailable; the library stays
    // recorded either way.
    if (Failed(result) || factory == nullptr) return Failed(result) ? result : kClassNotAvailable;
    result = factory->CreateInstance(nullptr, interfaceId, object);
    // The factory reference is released whether or not CreateInstance succeeded.
    factory->Release();
    if (Failed(result)) *object = nullptr;
    return result;
}

// A library without DllCanUnloadNow, or whose answer is anything but kOk, is kept; the list is
// rebuilt from the kept handles, so closed ones drop out.
void UnloadUnusedLibraries() {
    std::vector<void*> kept;
    for (void* library : loadedLibraries) {
        const auto canUnloadNow =
            reinterpret_cast<CanUnloadNowEntry>(dlsym(library, "DllCanUnloadNow"));
        if (canUnloadNow != nullptr && canUnloadNow() == kOk) {
            dlclose(library);
        } else {
            kept.push_back(library);
        }
    }
    loadedLibraries = kept;
}

}  // namespace platform::posix_com
