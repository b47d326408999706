#pragma once

// Runs the real vistrelle-cli.exe as a Windows program starts another, for the process tests:
// the arguments quoted as the C runtime splits them again, the standard streams given as
// handles.

#include "support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace vistrelle::test {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::wstring Wide(const std::string& utf8) {
    const int length =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                          length);
    return wide;
}

// Quotes one argument the way the C runtime splits a command line again.
inline std::wstring Quoted(const std::wstring& text) {
    std::wstring quoted = L"\"";
    std::size_t slashes = 0;
    for (const wchar_t c : text) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        quoted.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        quoted += c;
    }
    quoted.append(slashes * 2, L'\\');
    return quoted + L"\"";
}

// The program under test: VISTRELLE_CLI_EXE when set (the unpacked download), otherwise the
// one built beside this test, src\cli\vistrelle-cli.exe in the same build folder.
inline std::wstring CliPath() {
    if (const wchar_t* given = ::_wgetenv(L"VISTRELLE_CLI_EXE"); given != nullptr && *given) {
        return given;
    }
    std::wstring self(32768, L'\0');
    self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    for (int up = 0; up < 3; ++up) {
        self.resize(self.find_last_of(L'\\'));
    }
    return self + L"\\src\\cli\\vistrelle-cli.exe";
}

inline HANDLE Inheritable(const std::string& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(Wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// What the program gets as its standard output: a file of the scratch folder, read back into
// Outcome::out; no handle at all, as a program started without one has; or a handle of the
// caller's, which must be inheritable.
struct StandardOutput {
    enum class Kind { File, None, Given } kind = Kind::File;
    HANDLE given = nullptr;
};

inline Outcome RunTool(const std::vector<std::string>& arguments, const TempDir& scratch,
                       StandardOutput output = {}) {
    std::wstring command = Quoted(CliPath());
    for (const auto& argument : arguments) {
        command += L" " + Quoted(Wide(argument));
    }
    Outcome outcome;
    {
        HANDLE in = Inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
        HANDLE out = nullptr;
        if (output.kind == StandardOutput::Kind::File) {
            out = Inheritable(scratch / "stdout.txt", GENERIC_WRITE, CREATE_ALWAYS);
        } else if (output.kind == StandardOutput::Kind::Given) {
            out = output.given;
        }
        HANDLE err = Inheritable(scratch / "stderr.txt", GENERIC_WRITE, CREATE_ALWAYS);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in;
        startup.hStdOutput = out;
        startup.hStdError = err;
        PROCESS_INFORMATION process{};
        if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                             &startup, &process)) {
            ::WaitForSingleObject(process.hProcess, INFINITE);
            DWORD status = 0;
            ::GetExitCodeProcess(process.hProcess, &status);
            outcome.status = static_cast<int>(status);
            ::CloseHandle(process.hProcess);
            ::CloseHandle(process.hThread);
        } else {
            ADD_FAILURE() << "cannot start vistrelle-cli: error " << ::GetLastError();
        }
        ::CloseHandle(in);
        if (output.kind == StandardOutput::Kind::File) {
            ::CloseHandle(out);
        }
        ::CloseHandle(err);
    }
    if (output.kind == StandardOutput::Kind::File) {
        outcome.out = ReadFile(scratch / "stdout.txt");
    }
    outcome.err = ReadFile(scratch / "stderr.txt");
    return outcome;
}

} // namespace vistrelle::test
