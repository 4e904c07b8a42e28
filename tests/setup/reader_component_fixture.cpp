// A stand-in for the reader software's component, built from this one source as a .so for
// the posix stand-in and as a .dll that the real CoCreateInstance loads under Wine.
//
// Its answers come from the file named by WEBBOOK_TEST_READER_ANSWERS, in the ANSI code
// page: a line "sku=TEXT" or "partner=TEXT" makes that call answer TEXT ("sku=" answers an
// empty string); without its line a call leaves its string null and fails.
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "platform/com_objects.h"
#include "platform/text_conversion.h"
#include "setup/reader_info.h"

namespace {

using platform::Bstr;
using platform::Guid;
using platform::HResult;

// Returned by DllCanUnloadNow while any counted object is still alive, so the library stays
// loaded.
constexpr HResult kFalse = 1;  // S_FALSE

// Goes up in every CountedObject constructor and down in its destructor, factories and ReaderInfo
// objects alike; DllCanUnloadNow allows unloading only at zero.
std::atomic<long> liveObjects{0};

// Takes the first line that starts with name followed by '=': for "sku" and a line "sku=ABC" it
// gives "ABC", and for "sku=" an empty answer that still returns true. It returns false when the
// variable is unset or no line matches; a file that cannot be opened reads as having no lines.
bool ReadAnswer(const std::string& name, std::string* answer) {
    const char* path = std::getenv("WEBBOOK_TEST_READER_ANSWERS");
    if (path == nullptr) return false;
    std::ifstream file(path, std::ios::binary);
    const std::string prefix = name + "=";
    for (std::string line; std::getline(file, line);) {
        // The file is read in binary, so a CR LF line would otherwise keep its CR in the answer.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A line shorter than the prefix compares unequal, so it never matches.
        if (line.compare(0, prefix.size(), prefix) == 0) {
            *answer = line.substr(prefix.size());
            return true;
        }
    }
    return false;
}

// Opens the log afresh for each event and appends one line; the stream closes at the end of the
// call, so each event is written out before the next one. With the variable unset nothing is
// logged.
void Log(const char* event) {
    const char* path = std::getenv("WEBBOOK_TEST_READER_LOG");
    if (path == nullptr) return;
    std::ofstream file(path, std::ios::binary | std::ios::app);
    file << event << '\n';
}

// Leaves result untouched and fails when the answer is absent or cannot be converted from the ANSI
// code page. Otherwise it passes the converted length to the allocation explicitly.
HResult Answer(const std::string& name, Bstr* result) {
    std::string answer;
    std::u16string wide;
    if (!ReadAnswer(name, &answer) || !platform::AnsiToWide(answer.c_str(), &wide)) {
        return platform::kUnspecifiedFailure;
    }
    *result = platform::AllocateBstr(wide.c_str(), static_cast<std::uint32_t>(wide.size()));
    // A null BSTR from the allocation is reported as lack of memory.
    return *result != nullptr ? platform::kOk : platform::kOutOfMemory;
}

// Reference counting shared by both objects; each counts as live until its last release.
template <typename Interface>
class CountedObject : public Interface {
public:
    CountedObject() { ++liveObjects; }
    virtual ~CountedObject() { --liveObjects; }

    // Hands out this object for IUnknown or for the one identifier Offers accepts, adding the
    // caller's reference. For any other identifier it clears *object.
    HResult COM_CALLING_CONVENTION QueryInterface(const Guid& interfaceId, void** object) override {
        if (object == nullptr) return platform::kNullPointer;
        if (!(interfaceId == platform::kUnknownInterfaceId) && !Offers(interfaceId)) {
            *object = nullptr;
            return platform::kNoInterface;
        }
        *object = static_cast<Interface*>(this);
        AddRef();
        return platform::kOk;
    }
    std::uint32_t COM_CALLING_CONVENTION AddRef() override { return ++references_; }
    std::uint32_t COM_CALLING_CONVENTION Release() override {
        const std::uint32_t left = --references_;
        // Deletes itself with the last reference; the virtual destructor reaches the derived
        // class, which logs "released" for a ReaderInfo.
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual bool Offers(const Guid& interfaceId) const = 0;

private:
    // Starts at one, the creator's reference, which CreateInstance and DllGetClassObject drop
    // after QueryInterface has added the caller's.
    std::atomic<std::uint32_t> references_{1};
};

class ReaderInfo final : public CountedObject<IReaderInfo> {
public:
    // The "created" and "released" lines let a test check that one object was made and let go
    // again.
    ReaderInfo() { Log("created"); }
    ~ReaderInfo() override { Log("released"); }

    HResult COM_CALLING_CONVENTION GetPartnerId(Bstr* partnerId) override {
        return Answer("partner", partnerId);
    }
    HResult COM_CALLING_CONVENTION GetSku(Bstr* sku) override { return Answer("sku", sku); }

private:
    bool Offers(const Guid& interfaceId) const override {
        return interfaceId == kReaderInfoInterfaceId;
    }
};

class ReaderInfoFactory final : public CountedObject<platform::ComClassFactory> {
public:
    HResult COM_CALLING_CONVENTION CreateInstance(platform::ComUnknown* outer,
                                                  const Guid& interfaceId, void** object) override {
        // The out pointer is cleared before any other check, so every failure leaves it null.
        if (object == nullptr) return platform::kNullPointer;
        *object = nullptr;
        if (outer != nullptr) return platform::kNoAggregation;
        auto* created = new (std::nothrow) ReaderInfo;
        if (created == nullptr) return platform::kOutOfMemory;
        // References go 1 to 2 on a successful query, then back to 1 with the Release, leaving the
        // caller as sole owner. If the query fails, the Release takes them from 1 to 0 and deletes
        // the object, so nothing leaks.
        const HResult result = created->QueryInterface(interfaceId, object);
        created->Release();
        return result;
    }
    // The lock is ignored; unloading depends on liveObjects alone.
    HResult COM_CALLING_CONVENTION LockServer(std::int32_t) override { return platform::kOk; }

private:
    bool Offers(const Guid& interfaceId) const override {
        return interfaceId == platform::kClassFactoryInterfaceId;
    }
};

}  // namespace

// Each call makes a new factory, which counts as live until its holder releases it.
extern "C" HResult COM_CALLING_CONVENTION DllGetClassObject(const Guid& classId,
                                                            const Guid& interfaceId,
                                                            void** object) {
    if (object == nullptr) return platform::kNullPointer;
    *object = nullptr;
    // Any other class id is refused before anything is allocated.
    if (!(classId == kReaderComponentClassId)) return platform::kClassNotAvailable;
    auto* factory = new (std::nothrow) ReaderInfoFactory;
    if (factory == nullptr) return platform::kOutOfMemory;
    const HResult result = factory->QueryInterface(interfaceId, object);
    factory->Release();
    return result;
}

extern "C" HResult COM_CALLING_CONVENTION DllCanUnloadNow() {
    return liveObjects == 0 ? platform::kOk : kFalse;
}
