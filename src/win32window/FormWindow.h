#pragma once

#include "desktop/LogFeed.h"
#include "desktop/SettingsSnapshot.h"
#include "desktop/ShellTools.h"
#include "util/RandomSource.h"
#include "util/YieldHook.h"
#include "win32window/FormBuild.h"
#include "win32window/FormPaint.h"
#include "win32window/LogList.h"
#include "win32window/WindowsApi.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vistrelle {

class BuildRunThread;
class FileTools;

// What the main window takes from outside. Everything but `shell` has a default.
struct FormServices {
    // The desktop: special folders, folder dialog, opening the first page. Outlives the window.
    ShellTools* shell = nullptr;
    // Shows a failure (UTF-8) to the user; by default a message box over the window.
    std::function<void(const std::string& message)> showFailure;
    // Ends the program with `status` once a failure has been shown; by default the window
    // closes and the message loop ends with that status.
    std::function<void(int status)> endProgram;
    // The draws that shuffle the slides; nullptr for the system's own. Outlives the window.
    RandomSource* random = nullptr;
    // Called on the run's thread at every page boundary and every progress report.
    std::function<void(YieldPoint)> atPageBoundary;
    std::function<void(const RunProgress&)> atProgress;
    // Called on the window's thread once a run has ended and the window has shown it.
    std::function<void()> atRunEnded;
};

// frmMain on Windows, a window of the system's own controls: the folder fields, the settings
// on the pages of SSTab1, "Create slideshow", "START IT" and the log List1, every one made from
// the control table. A build run goes on a thread of its own; the window keeps painting and
// taking input, shows the log as it grows and hands the run each setting as its control holds
// it at the moment the run asks. Every control has its row's ID (FormIds.h).
class FormWindow {
public:
    // Creates the window (hidden) and runs Form_Load.
    explicit FormWindow(FormServices services);
    ~FormWindow();
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    HWND Handle() const { return window_; }
    HWND Control(std::string_view name) const;
    // The first page of the last completed run, empty before one: cmdStart's Tag.
    const std::string& Tag() const { return tag_; }
    const LogList& Log() const { return log_; }
    bool RunGoingOn() const { return run_ != nullptr; }
    // What the program ends with once the window is gone: 1 after a failure.
    int ExitStatus() const { return exitStatus_; }

    // Takes the keys a dialog would (Tab and Shift+Tab in the table's order, Ctrl+Tab between
    // the pages); true when `message` was one of them.
    bool TakeKey(const MSG& message);

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT Receive(UINT message, WPARAM w, LPARAM l);
    bool Command(int id, int notification);
    LRESULT Notify(const NMHDR& header);

    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void cmdStart_Click();
    void ChooseFolderFor(std::string_view field, const char* prompt);
    void ShowNewLines();
    void RunEnded();
    void Fail(const std::string& message);
    void Close();
    void Layout(UINT dpi);
    std::string Text(std::string_view name) const;
    void SetText(std::string_view name, const std::string& text);

    FormServices services_;
    HWND window_ = nullptr;
    FormHandles controls_{};
    HFONT font_ = nullptr;
    HWND tips_ = nullptr;
    FormPaint paint_;
    SettingsSnapshot settings_;
    LogFeed feed_;
    LogList log_;
    std::unique_ptr<FileTools> files_;
    std::unique_ptr<BuildRunThread> run_;
    std::string tag_;
    std::string title_;
    int exitStatus_ = 0;
    bool closeWhenStopped_ = false;
    bool focusBackToCommand2_ = false;
};

} // namespace vistrelle
