#pragma once

// Only for the Windows platform layer: a failure with the system's error number and its own
// description, the same shape as errno and strerror give on POSIX.

#include "WideText.h"
#include "util/Failure.h"

#include <string>
#include <windows.h>

namespace vistrelle::platform::win32 {

inline std::string ErrorDescription(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&text),
        0, nullptr);
    std::string description;
    if (length > 0 && text != nullptr) {
        description = Utf8(std::wstring_view(text, length));
    }
    ::LocalFree(text);
    // The system's texts end with a line break, which has no place inside a message.
    while (!description.empty() && (description.back() == '\n' || description.back() == '\r' ||
                                    description.back() == ' ')) {
        description.pop_back();
    }
    if (description.empty()) {
        description = "Unknown error";
    }
    return description;
}

inline Failure SystemFailure(DWORD error, const std::string& subject) {
    return Failure(static_cast<int>(error), ErrorDescription(error), subject);
}

// The failure of the call that just returned, about `subject`.
inline Failure LastFailure(const std::string& subject) {
    return SystemFailure(::GetLastError(), subject);
}

// Closes a handle on every path out of a function.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : handle_(other.handle_) {
        other.handle_ = INVALID_HANDLE_VALUE;
    }
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            Close();
            handle_ = other.handle_;
            other.handle_ = INVALID_HANDLE_VALUE;
        }
        return *this;
    }
    ~Handle() { Close(); }
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    // Closes now and reports whether that went well.
    bool Close() {
        bool closed = true;
        if (valid()) {
            closed = ::CloseHandle(handle_) != 0;
        }
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

} // namespace vistrelle::platform::win32
