#include "platform/com.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/com_objects.h"
#include "platform/posix/shell/shell_link_object.h"
#include "platform/registry.h"
#include "platform/shell_link.h"

// COM as far as the program needs it: a nesting count for the apartment, the shell link
// object, and in-process servers registered as on Windows, the default value of
// HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32 naming a shared library that exports
// DllGetClassObject. Libraries stay loaded while the apartment lives; when it ends, each
// one whose DllCanUnloadNow agrees is unloaded, so no object outlives its code.
namespace platform {
namespace {

constexpr HResult kAlreadyInitialized = 1;                              // S_FALSE
constexpr HResult kNotInitialized = static_cast<HResult>(0x800401F0);   // CO_E_NOTINITIALIZED
constexpr HResult kLibraryNotFound = static_cast<HResult>(0x8007007E);  // ERROR_MOD_NOT_FOUND
constexpr HResult kErrorInLibrary = static_cast<HResult>(0x800401F9);   // CO_E_ERRORINDLL

using GetClassObjectEntry = HResult (*)(const Guid& classId, const Guid& interfaceId,
                                        void** object);
using CanUnloadNowEntry = HResult (*)();

thread_local int initializationCount = 0;
std::vector<void*> loadedLibraries;

std::string ClassKeyPath(const Guid& classId) {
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
    std::uint32_t byteCount = 0;
    bool found =
        QueryRegistryValue(key, nullptr, nullptr, nullptr, &byteCount) == kRegistrySuccess &&
        byteCount > 0;
    if (found) {
        std::vector<char> text(byteCount + 1, '\0');
        found =
            QueryRegistryValue(key, nullptr, nullptr, text.data(), &byteCount) == kRegistrySuccess;
        library->assign(text.data());
    }
    CloseRegistryKey(key);
    return found && !library->empty();
}

void Report(const std::string& library, const char* what) {
    std::fprintf(stderr, "webbook-autorun: in-process server %s %s\n", library.c_str(), what);
}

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

}  // namespace

HResult InitializeCom() { return initializationCount++ == 0 ? kOk : kAlreadyInitialized; }

void UninitializeCom() {
    if (initializationCount == 0) return;
    if (--initializationCount == 0) UnloadUnusedLibraries();
}

HResult CreateComObject(const Guid& classId, std::uint32_t serverKinds, const Guid& interfaceId,
                        void** object) {
    if (object == nullptr) return kNullPointer;
    *object = nullptr;
    if (initializationCount == 0) return kNotInitialized;
    // The shell's own class, which Windows provides in-process.
    if (classId == kShellLinkClassId && (serverKinds & kInProcessServer) != 0) {
        return posix_shell_link::CreateShellLinkObject(interfaceId, object);
    }
    std::string library;
    if ((serverKinds & kInProcessServer) == 0 || !RegisteredLibrary(classId, &library)) {
        return kClassNotRegistered;
    }

    void* loaded = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (loaded == nullptr) {
        const char* reason = dlerror();
        Report(library, (std::string("cannot be loaded: ") + (reason ? reason : "")).c_str());
        return kLibraryNotFound;
    }
    const auto getClassObject =
        reinterpret_cast<GetClassObjectEntry>(dlsym(loaded, "DllGetClassObject"));
    if (getClassObject == nullptr) {
        Report(library, "has no entry point DllGetClassObject");
        dlclose(loaded);
        return kErrorInLibrary;
    }
    // From here on the library may hold objects; it is unloaded with the apartment.
    loadedLibraries.push_back(loaded);

    ComClassFactory* factory = nullptr;
    HResult result =
        getClassObject(classId, kClassFactoryInterfaceId, reinterpret_cast<void**>(&factory));
    if (Failed(result) || factory == nullptr) return Failed(result) ? result : kClassNotAvailable;
    result = factory->CreateInstance(nullptr, interfaceId, object);
    factory->Release();
    if (Failed(result)) *object = nullptr;
    return result;
}

}  // namespace platform
