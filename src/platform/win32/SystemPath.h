#pragma once

// Only for the Windows platform layer: the path the program holds (UTF-8, as the user typed it
// or as it was joined) turned into the one the wide API is given.

#include "WideText.h"

#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

namespace vistrelle::platform::win32 {

namespace detail {

inline bool IsSlash(wchar_t c) {
    return c == L'\\' || c == L'/';
}

inline bool IsDriveLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// The current folder, or the current folder of `drive` ("C:") when given.
inline std::wstring FullPathOf(const std::wstring& relative) {
    const DWORD needed = ::GetFullPathNameW(relative.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return relative;
    }
    std::wstring full(needed, L'\0');
    const DWORD got = ::GetFullPathNameW(relative.c_str(), needed, full.data(), nullptr);
    full.resize(got < needed ? got : 0);
    return full;
}

} // namespace detail

// An absolute path in the form Windows itself would make of it ("/" read as "\", "." and ".."
// resolved) with the \\?\ prefix, which lifts the limit of 260 characters and keeps every name
// as it is from then on. Unlike the Win32 rules, trailing dots and spaces of a name stay, and
// names are not mapped to devices: a file that is really called aux.jpg, or a folder called
// "trip.", is that file or folder. A path that already starts with \\?\ or \\.\ is taken as
// it is.
inline std::wstring SystemPath(std::string_view utf8) {
    std::wstring path = Wide(utf8);
    if (path.empty()) {
        return path; // names nothing: the system reports on it as it is
    }
    if (path.size() >= 4 && detail::IsSlash(path[0]) && detail::IsSlash(path[1]) &&
        (path[2] == L'?' || path[2] == L'.') && detail::IsSlash(path[3])) {
        return path;
    }
    // The root the rest is relative to: "\\server\share", "C:", or a full path made from the
    // current folder for a relative path, a drive-relative one ("C:Pics") and one from the
    // root of the current drive ("\Pics").
    std::wstring root;
    std::size_t rest = 0;
    if (path.size() >= 2 && detail::IsSlash(path[0]) && detail::IsSlash(path[1])) {
        std::size_t at = 2;
        for (int part = 0; part < 2; ++part) {
            while (at < path.size() && detail::IsSlash(path[at])) {
                ++at;
            }
            const std::size_t start = at;
            while (at < path.size() && !detail::IsSlash(path[at])) {
                ++at;
            }
            root += L'\\';
            root.append(path, start, at - start);
        }
        root = L"\\\\?\\UNC" + root;
        rest = at;
    } else if (path.size() >= 3 && detail::IsDriveLetter(path[0]) && path[1] == L':' &&
               detail::IsSlash(path[2])) {
        root = L"\\\\?\\" + path.substr(0, 2);
        rest = 2;
    } else {
        std::size_t prefix = 0;
        if (path.size() >= 2 && detail::IsDriveLetter(path[0]) && path[1] == L':') {
            prefix = 2;
        } else if (!path.empty() && detail::IsSlash(path[0])) {
            prefix = 1;
        }
        std::wstring base =
            detail::FullPathOf(prefix == 0 ? std::wstring(L".") : path.substr(0, prefix));
        std::wstring joined = base;
        if (!joined.empty() && !detail::IsSlash(joined.back())) {
            joined += L'\\';
        }
        joined.append(path, prefix, std::wstring::npos);
        if (joined.size() >= 3 && detail::IsDriveLetter(joined[0]) && joined[1] == L':' &&
            detail::IsSlash(joined[2])) {
            return SystemPath(Utf8(joined));
        }
        if (joined.size() >= 2 && detail::IsSlash(joined[0]) && detail::IsSlash(joined[1])) {
            return SystemPath(Utf8(joined));
        }
        return path; // no way to make it absolute: the system reports on it as it is
    }

    std::vector<std::wstring_view> names;
    const std::wstring_view tail = std::wstring_view(path).substr(rest);
    std::size_t at = 0;
    while (at < tail.size()) {
        while (at < tail.size() && detail::IsSlash(tail[at])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < tail.size() && !detail::IsSlash(tail[at])) {
            ++at;
        }
        std::wstring_view name = tail.substr(start, at - start);
        if (name == L"..") {
            if (!names.empty()) {
                names.pop_back();
            }
            continue;
        }
        if (name.empty() || name == L".") {
            continue;
        }
        // Kept whole: a name read from a folder ("trip.", "2019 ", "...") must lead back to
        // that folder, which the Win32 rules, dropping trailing dots and spaces, would miss.
        names.push_back(name);
    }
    std::wstring full = root;
    for (const auto name : names) {
        full += L'\\';
        full += name;
    }
    if (names.empty()) {
        full += L'\\';
    }
    return full;
}

// The path as the program shows it: the prefix that SystemPath added taken off again.
inline std::string ShownPath(std::wstring_view system) {
    if (system.starts_with(L"\\\\?\\UNC\\")) {
        return "\\\\" + Utf8(system.substr(8));
    }
    if (system.starts_with(L"\\\\?\\")) {
        return Utf8(system.substr(4));
    }
    return Utf8(system);
}

} // namespace vistrelle::platform::win32
