// "Open with" for the command-line program on Windows: the shell's default action for the
// document, which is what Explorer does on a double click.

#include "desktop/OpenWithDesktop.h"

// shellapi.h needs what windows.h declares, so the order stays.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

namespace vistrelle {

std::string OpenWithDesktop(const std::string& path) {
    const int length =
        ::MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(),
                          length);
    // The shell says it started something with a value above 32.
    const auto started = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (started <= 32) {
        return "the shell could not open it (" + std::to_string(started) + ")";
    }
    return {};
}

} // namespace vistrelle
