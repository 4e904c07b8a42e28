#pragma once

#include <cstdint>

#include "platform/com.h"
#include "platform/com_calling_convention.h"
#include "platform/identifiers.h"

namespace platform {

// The first three slots of every COM interface. An interface derives from it and declares
// its own operations in slot order, each with COM's calling convention, so its table of
// operations is laid out and called as COM's are. Objects are released through it, never
// deleted.
class ComUnknown {
public:
    virtual HResult COM_CALLING_CONVENTION QueryInterface(const Guid& interfaceId,
                                                          void** object) = 0;
    virtual std::uint32_t COM_CALLING_CONVENTION AddRef() = 0;
    virtual std::uint32_t COM_CALLING_CONVENTION Release() = 0;

protected:
    ~ComUnknown() = default;
};

// IClassFactory: what an in-process server hands out for each of its classes.
class ComClassFactory : public ComUnknown {
public:
    virtual HResult COM_CALLING_CONVENTION CreateInstance(ComUnknown* outer,
                                                          const Guid& interfaceId,
                                                          void** object) = 0;
    virtual HResult COM_CALLING_CONVENTION LockServer(std::int32_t lock) = 0;

protected:
    ~ComClassFactory() = default;
};

inline constexpr Guid kUnknownInterfaceId{
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr Guid kClassFactoryInterfaceId{
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

inline constexpr HResult kOk = 0;                                                 // S_OK
inline constexpr HResult kNotImplemented = static_cast<HResult>(0x80004001);      // E_NOTIMPL
inline constexpr HResult kNoInterface = static_cast<HResult>(0x80004002);         // E_NOINTERFACE
inline constexpr HResult kNullPointer = static_cast<HResult>(0x80004003);         // E_POINTER
inline constexpr HResult kUnspecifiedFailure = static_cast<HResult>(0x80004005);  // E_FAIL
inline constexpr HResult kOutOfMemory = static_cast<HResult>(0x8007000E);         // E_OUTOFMEMORY
inline constexpr HResult kNoAggregation =
    static_cast<HResult>(0x80040110);  // CLASS_E_NOAGGREGATION
inline constexpr HResult kClassNotRegistered =
    static_cast<HResult>(0x80040154);  // REGDB_E_CLASSNOTREG
inline constexpr HResult kClassNotAvailable =
    static_cast<HResult>(0x80040111);  // CLASS_E_CLASSNOTAVAILABLE

// Every kind of server: in-process, in-process handler, local and remote (CLSCTX_ALL).
inline constexpr std::uint32_t kAnyServer = 23;
inline constexpr std::uint32_t kInProcessServer = 1;  // CLSCTX_INPROC_SERVER

// Creates an object of the registered class and asks it for the interface
// (CoCreateInstance, with no outer object). On failure *object is null.
HResult CreateComObject(const Guid& classId, std::uint32_t serverKinds, const Guid& interfaceId,
                        void** object);

// A COM string (BSTR): UTF-16 units with their length stored before them, owned by whoever
// receives it and freed with FreeBstr. A null string is a valid empty one.
using Bstr = char16_t*;

Bstr AllocateBstr(const char16_t* text, std::uint32_t length);  // SysAllocStringLen
void FreeBstr(Bstr text);                                       // SysFreeString; null is fine
std::uint32_t BstrLength(Bstr text);                            // SysStringLen, in units

// Owns one reference to a COM interface and releases it on every path.
template <typename Interface>
class ComPointer {
public:
    ComPointer() = default;
    ~ComPointer() { Reset(); }
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;
    ComPointer(ComPointer&& other) noexcept : interface_(other.interface_) {
        other.interface_ = nullptr;
    }

    // Where a creating call stores the new reference; any reference held is released first.
    void** Receive() {
        Reset();
        return reinterpret_cast<void**>(&interface_);
    }
    void Reset() {
        if (interface_ != nullptr) interface_->Release();
        interface_ = nullptr;
    }
    Interface* get() const { return interface_; }
    Interface* operator->() const { return interface_; }
    explicit operator bool() const { return interface_ != nullptr; }

private:
    Interface* interface_ = nullptr;
};

// Owns one COM string and frees it on every path.
class OwnedBstr {
public:
    OwnedBstr() = default;
    ~OwnedBstr() { FreeBstr(text_); }
    OwnedBstr(const OwnedBstr&) = delete;
    OwnedBstr& operator=(const OwnedBstr&) = delete;

    // Where a call stores a string for the caller; set to null first, as callers must.
    Bstr* Receive() {
        FreeBstr(text_);
        text_ = nullptr;
        return &text_;
    }
    Bstr get() const { return text_; }

private:
    Bstr text_ = nullptr;
};

}  // namespace platform
