#include "platform/diagnostics.h"

#include <windows.h>

#include <string>

#include "platform/run_account_channels.h"
#include "platform/text_conversion.h"

namespace platform {

namespace run_account {

namespace {

// The run log's handle, closed when the program ends.
class RunLogHandle {
public:
    RunLogHandle() = default;
    ~RunLogHandle() { Close(); }
    RunLogHandle(const RunLogHandle&) = delete;
    RunLogHandle& operator=(const RunLogHandle&) = delete;

    void Take(HANDLE handle) {
        Close();
        handle_ = handle;
    }
    HANDLE get() const { return handle_; }
    void Close() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// At namespace scope: a local static would bring the thread-safe guard into the program.
RunLogHandle runLog;

RunLogHandle& RunLog() { return runLog; }

}  // namespace

// Every line, to whatever debugger or debug-output viewer listens.
void WriteToPlatformChannel(LineKind, const std::string&, const std::string& line) {
    const std::u16string wide = AnsiToWideReplacing((line + "\n").c_str());
    OutputDebugStringW(reinterpret_cast<const wchar_t*>(wide.c_str()));
}

bool OpenRunLogFile(const char* path, std::string* reason) {
    std::u16string widePath;
    if (!AnsiToWide(path, &widePath)) {
        *reason = SystemErrorText(ERROR_NO_UNICODE_TRANSLATION);
        return false;
    }
    // Read-only stays read-only, whoever runs the program (Wine lets root write such a file).
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t*>(widePath.c_str()));
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        *reason = SystemErrorText(ERROR_ACCESS_DENIED);
        return false;
    }
    // Appending only: every write lands at the end, whoever else appends at once.
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(widePath.c_str()),
                                      FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        *reason = SystemErrorText(static_cast<std::int32_t>(GetLastError()));
        return false;
    }
    RunLog().Take(handle);
    // A device or a pipe could keep the run waiting: only a file on a disk is a log.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        RunLog().Close();
        *reason = SystemErrorText(ERROR_INVALID_NAME);
        return false;
    }
    return true;
}

bool AppendToRunLogFile(const std::string& line) {
    const std::u16string wide = AnsiToWideReplacing(line.c_str());
    const auto* text = reinterpret_cast<const wchar_t*>(wide.c_str());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return length == 1;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), length, nullptr, nullptr);
    const DWORD size = static_cast<DWORD>(length - 1);
    DWORD written = 0;
    return WriteFile(RunLog().get(), bytes.data(), size, &written, nullptr) && written == size;
}

void CloseRunLogFile() { RunLog().Close(); }

}  // namespace run_account

std::string SystemErrorText(std::int32_t code) {
    char* message = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&message), 0, nullptr);
    std::string text;
    if (length > 0 && message != nullptr) text.assign(message, length);
    if (message != nullptr) LocalFree(message);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    if (!text.empty()) return text;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex = "error 0x";
    for (int shift = 28; shift >= 0; shift -= 4) {
        hex += kDigits[(static_cast<std::uint32_t>(code) >> shift) & 0xF];
    }
    return hex;
}

}  // namespace platform
