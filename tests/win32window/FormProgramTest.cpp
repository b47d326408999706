// vistrelle.exe itself, started as Explorer starts it and driven from outside by the messages
// any other program may send it: its window found by class, its controls by ID, a failing run
// shown in a message box whose OK ends the program with status 1, a close, and the version
// that its Properties show.

#include "platform/Platform.h"
#include "support/TempDir.h"
#include "util/Version.h"
#include "win32window/FormIds.h"
#include "win32window/WindowsApi.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>

using namespace vistrelle;
using test::TempDir;

namespace {

// The program under test: VISTRELLE_EXE where set (the unpacked download), else the build's.
std::wstring ProgramPath() {
    const wchar_t* set = ::_wgetenv(L"VISTRELLE_EXE");
    return set != nullptr && *set != L'\0' ? std::wstring(set) : std::wstring(VISTRELLE_EXE_PATH);
}

class Program {
public:
    Program() {
        std::wstring line = L"\"" + ProgramPath() + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        started_ = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                    nullptr, &startup, &process_);
    }
    ~Program() {
        if (started_) {
            if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
                ::TerminateProcess(process_.hProcess, 99);
            }
            ::CloseHandle(process_.hThread);
            ::CloseHandle(process_.hProcess);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return started_ != FALSE; }

    // The first top-level window of the program of class `className`, waited for.
    HWND WaitForWindow(const wchar_t* className, const char* what) const {
        HWND found = nullptr;
        WaitFor([&] { return (found = Find(className)) != nullptr; }, what);
        return found;
    }

    // The program's exit status, waited for; -1 when it did not end.
    int ExitStatus() const {
        if (::WaitForSingleObject(process_.hProcess, kLimitMs) != WAIT_OBJECT_0) {
            ADD_FAILURE() << "the program did not end";
            return -1;
        }
        DWORD status = 0;
        ::GetExitCodeProcess(process_.hProcess, &status);
        return static_cast<int>(status);
    }

    template <typename Done> void WaitFor(Done done, const char* what) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLimitMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                ADD_FAILURE() << "waited in vain for " << what;
                return;
            }
            // A tenth of a second, or the program's end, before the next look.
            if (::WaitForSingleObject(process_.hProcess, 100) == WAIT_OBJECT_0 && !done()) {
                ADD_FAILURE() << "the program ended before " << what;
                return;
            }
        }
    }

private:
    static constexpr DWORD kLimitMs = 120000;

    HWND Find(const wchar_t* className) const {
        struct Search {
            DWORD process;
            const wchar_t* className;
            HWND found;
        } search{process_.dwProcessId, className, nullptr};
        ::EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto* s = reinterpret_cast<Search*>(data);
                DWORD owner = 0;
                ::GetWindowThreadProcessId(window, &owner);
                wchar_t name[64] = {};
                ::GetClassNameW(window, name, 64);
                if (owner == s->process && std::wstring(name) == s->className &&
                    ::IsWindowVisible(window)) {
                    s->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    BOOL started_ = FALSE;
    PROCESS_INFORMATION process_{};
};

std::string TextOf(HWND window) {
    wchar_t text[4096] = {};
    ::SendMessageW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
    return platform::Utf8FromSystem(text);
}

void SetTextOf(HWND window, const std::string& text) {
    const std::wstring wide = platform::SystemFromUtf8(text);
    ::SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

} // namespace

TEST(FormProgramTest, AFailingRunShowsItsMessageAndOkEndsWithStatusOne) {
    TempDir dir;
    dir.Write("src/a.png", "not really a picture");
    dir.Write("afile", "a file, not a folder");
    Program program;
    ASSERT_TRUE(program.Started());
    const HWND window = program.WaitForWindow(kFormClassName, "the window");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TextOf(window), "Vistrelle");
    SetTextOf(::GetDlgItem(window, ControlId("Text1")), dir / "src");
    SetTextOf(::GetDlgItem(window, ControlId("Text2")), dir / "afile/slides");
    ::PostMessageW(::GetDlgItem(window, ControlId("Command2")), BM_CLICK, 0, 0);

    // The system's message box, its text in the static control of ID 0xFFFF.
    const HWND box = program.WaitForWindow(L"#32770", "the failure's message box");
    ASSERT_NE(box, nullptr);
    const std::string message = TextOf(::GetDlgItem(box, 0xFFFF));
    EXPECT_EQ(message.rfind("The output folder could not be created.", 0), 0U) << message;
    EXPECT_NE(message.find("Path: \"" + (dir / "afile/slides") + "\""), std::string::npos)
        << message;
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(program.ExitStatus(), 1);
}

TEST(FormProgramTest, ClosingTheWindowEndsTheProgramWithStatusZero) {
    Program program;
    ASSERT_TRUE(program.Started());
    const HWND window = program.WaitForWindow(kFormClassName, "the window");
    ASSERT_NE(window, nullptr);
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.ExitStatus(), 0);
}

// Explorer's Properties > Details read the version resource.
TEST(FormProgramTest, TheProgramCarriesItsVersionAndIcon) {
    const std::wstring path = ProgramPath();
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0U);
    std::string block(size, '\0');
    ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
    wchar_t* version = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\StringFileInfo\\040904B0\\ProductVersion",
                                 reinterpret_cast<void**>(&version), &length));
    EXPECT_EQ(platform::Utf8FromSystem(std::wstring(version, length > 0 ? length - 1 : 0)),
              kVersion);
    EXPECT_GE(::ExtractIconExW(path.c_str(), -1, nullptr, nullptr, 0), 1U);
}
