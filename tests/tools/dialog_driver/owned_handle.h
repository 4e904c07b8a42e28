#pragma once

#include <windows.h>

namespace dialog_driver {

// Owns one handle of the platform and gives it back once, with Release, on every path.
template <typename Handle, auto Release>
class Owned {
public:
    Owned() = default;
    explicit Owned(Handle handle) : handle_(handle) {}
    ~Owned() { Reset(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = other.handle_;
            other.handle_ = nullptr;
        }
        return *this;
    }

    Handle get() const { return handle_; }

private:
    void Reset() {
        if (handle_ != nullptr) Release(handle_);
        handle_ = nullptr;
    }

    Handle handle_ = nullptr;
};

using OwnedHandle = Owned<HANDLE, &CloseHandle>;   // a process, a thread
using OwnedModule = Owned<HMODULE, &FreeLibrary>;  // a loaded program file
using OwnedWindow = Owned<HWND, &DestroyWindow>;   // a window of this process

}  // namespace dialog_driver
