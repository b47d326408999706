/*
 * Drives a FormWindow from the test's own thread and keeps what it reports. The constructor wires
 * the fake shell and the callbacks into `services`, and Open, which has to come before any use of
 * a control, builds the window from them. Actions and readings are sent straight to the controls,
 * while posted messages are handled only when PumpPending or PumpUntil runs.
 */
#include "FormHarness.h"

#include "platform/Platform.h"
#include "win32window/WindowsApi.h"

#include <gtest/gtest.h>

namespace vistrelle::test {

FormHarness::FormHarness() {
    shell.folders[39] = "C:\\users\\Pictures";
    shell.folders[16] = "C:\\users\\Desktop";
    // `services` points into this object and the callbacks capture `this`, so the harness must
    // stay where it was constructed.
    services.shell = &shell;
    services.showFailure = [this](const std::string& message) { failures.push_back(message); };
    services.atRunEnded = [this] { ++runsEnded; };
}

FormWindow& FormHarness::Open() {
    window = std::make_unique<FormWindow>(services);
    ::ShowWindow(window->Handle(), SW_SHOWNORMAL);
    ::UpdateWindow(window->Handle());
    return *window;
}

HWND FormHarness::Control(std::string_view name) const {
    // GetDlgItem searches direct children only, so a control must have the form itself as its
    // parent; otherwise the result is null.
    return ::GetDlgItem(window->Handle(), ControlId(name));
}

void FormHarness::SetText(std::string_view name, const std::string& text) const {
    const std::wstring wide = platform::SystemFromUtf8(text);
    ::SendMessageW(Control(name), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

std::string FormHarness::Text(std::string_view name) const {
    wchar_t text[4096] = {};
    ::SendMessageW(Control(name), WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
    return platform::Utf8FromSystem(text);
}

std::string FormHarness::Title() const {
    wchar_t text[512] = {};
    ::GetWindowTextW(window->Handle(), text, static_cast<int>(std::size(text)));
    return platform::Utf8FromSystem(text);
}

void FormHarness::Click(std::string_view name) const {
    ::SendMessageW(Control(name), BM_CLICK, 0, 0);
}

void FormHarness::PumpPending() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessageW hands out WM_QUIT like any other message, so it has to be caught here. The
        // loop then goes on until the queue is empty.
        if (message.message == WM_QUIT) {
            quit = true;
            quitStatus = static_cast<int>(message.wParam);
            continue;
        }
        if (window == nullptr || !window->TakeKey(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
}

bool FormHarness::PumpUntil(const std::function<bool()>& done, const char* what,
                            std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        PumpPending();
        // Asked before `quit` is looked at, so a test may wait for the quit itself, or for
        // something that came true just before it.
        if (done()) {
            return true;
        }
        if (quit) {
            ADD_FAILURE() << "the window's loop ended before " << what;
            return false;
        }
        if (std::chrono::steady_clock::now() > end) {
            ADD_FAILURE() << "waited " << limit.count() << " s in vain for " << what;
            return false;
        }
        // Until a message comes, or a tenth of a second passes for another look.
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
}

bool FormHarness::RunToTheEnd() {
    // Read before the click, so that an end reported during the click still counts. Comparing
    // counts lets one harness run twice: the second wait starts from 1 and needs 2.
    const int before = runsEnded;
    Click("Command2");
    return PumpUntil([&] { return runsEnded > before; }, "the run's end");
}

std::vector<std::string> FormHarness::LogRows() const {
    const HWND list = Control("List1");
    const int count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    std::vector<std::string> rows;
    for (int row = 0; row < count; ++row) {
        wchar_t text[1024] = {};
        LVITEMW item{};
        item.iSubItem = 0;
        item.pszText = text;
        // The size includes the terminating null, so a row longer than 1023 characters comes back
        // cut.
        item.cchTextMax = static_cast<int>(std::size(text));
        ::SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        rows.push_back(platform::Utf8FromSystem(text));
    }
    return rows;
}

} // namespace vistrelle::test
