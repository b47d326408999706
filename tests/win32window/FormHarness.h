#pragma once

#include "win32window/FormIds.h"
#include "win32window/FormWindow.h"
#include "window/FakeShell.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vistrelle::test {

// The Windows window of the program on the test's own thread, driven by the messages a user's
// clicks and keys send, with a desktop that records what the window asks of it.
struct FormHarness {
    FakeShell shell;
    FormServices services;
    std::unique_ptr<FormWindow> window;
    // What a failure showed, in order.
    std::vector<std::string> failures;
    int runsEnded = 0;
    bool quit = false;
    int quitStatus = -1;

    FormHarness();
    // Creates the window (after the test has set up `shell` and `services`) and shows it.
    FormWindow& Open();

    HWND Control(std::string_view name) const;
    void SetText(std::string_view name, const std::string& text) const;
    std::string Text(std::string_view name) const;
    std::string Title() const;
    void Click(std::string_view name) const;

    // Handles the window's messages until `done` holds, the message loop is told to quit, or
    // `limit` passes (then false, naming `what` in the test's failure).
    bool PumpUntil(const std::function<bool()>& done, const char* what,
                   std::chrono::seconds limit = std::chrono::seconds(120));
    // Handles every message waiting now.
    void PumpPending();
    // Clicks Create slideshow and waits for the run to end.
    bool RunToTheEnd();

    // List1's rows as the list view shows them, newest first.
    std::vector<std::string> LogRows() const;
};

} // namespace vistrelle::test
