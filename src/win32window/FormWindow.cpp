/*
 * Runs the main window: it creates the controls, keeps a settings snapshot in step with them and
 * starts, watches and ends a run on its own thread. Messages enter at Procedure, which finds the
 * object through GWLP_USERDATA, and Receive hands them to Command, Notify or the run's handlers.
 * During a run a timer moves log lines from the feed to List1; at the end the thread posts
 * kRunEnded and RunEnded finishes up on the window's thread. Whether run_ is set tells every
 * method if a run is going on.
 */
#include "win32window/FormWindow.h"

#include "desktop/BuildRunThread.h"
#include "desktop/FailureMessage.h"
#include "desktop/FormFit.h"
#include "desktop/FormLook.h"
#include "desktop/RunTitle.h"
#include "desktop/ShellFolders.h"
#include "platform/Platform.h"
#include "slideshow/FileTools.h"
#include "util/FieldText.h"
#include "util/PathText.h"
#include "util/StartingValues.h"
#include "win32window/FolderDrop.h"
#include "win32window/FormIds.h"
#include "win32window/FormNames.h"
#include "win32window/WindowsApi.h"

#include <cmath>

namespace vistrelle {

namespace {

// The run has ended; posted from the run's thread.
constexpr UINT kRunEnded = WM_APP + 1;
// How often new log lines are handed to List1 while a run goes on: once a frame.
constexpr UINT kLogTimer = 1;
constexpr UINT kLogIntervalMs = 16;
// WS_VISIBLE is left out, so the window exists hidden while its controls are made and placed.
// There is no sizing border or maximize box either, since Layout decides the size.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr double kPixelsAt96 = 96.0;

std::wstring Wide(std::string_view text) {
    return platform::SystemFromUtf8(text);
}

ATOM RegisterFormClass(HINSTANCE instance) {
    // A static local registers the class on the first call only; later windows reuse the atom, as
    // registering the same name twice fails.
    static const ATOM atom = [instance] {
        WNDCLASSEXW type{};
        type.cbSize = sizeof(type);
        type.lpfnWndProc = &DefWindowProcW; // set per window once it exists
        type.hInstance = instance;
        type.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        type.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
        type.lpszClassName = kFormClassName;
        return ::RegisterClassExW(&type);
    }();
    return atom;
}

// The folder a field names, as the run would read it, when it exists; empty otherwise.
std::string ExistingFolder(const std::string& field) {
    std::string folder(TrimSpaces(field));
    if (folder.empty()) {
        return {};
    }
    const DWORD attributes = ::GetFileAttributesW(Wide(folder).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
               ? folder
               : std::string();
}

// Gives nullptr for a window whose ID is no row of the table, such as the form itself.
const ControlPlace* PlaceOfWindow(HWND control) {
    const std::size_t row = RowOfId(::GetDlgCtrlID(control));
    return row < kControls.size() ? &kControls[row] : nullptr;
}

} // namespace

// The order matters: the defaults for the services come first because Form_Load may already fail
// and need them, and the object pointer is stored before the procedure is replaced so that
// Procedure can find it. The controls must exist before anything looks them up by name.
FormWindow::FormWindow(FormServices services) : services_(std::move(services)) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    RegisterFormClass(instance);
    if (!services_.showFailure) {
        services_.showFailure = [this](const std::string& message) {
            ::MessageBoxW(window_, Wide(message).c_str(), Wide(title_).c_str(),
                          MB_OK | MB_ICONERROR);
        };
    }
    if (!services_.endProgram) {
        services_.endProgram = [this](int status) {
            exitStatus_ = status;
            ::DestroyWindow(window_);
        };
    }
    title_ = RunTitle(RunProgress{});
    // The 640 by 480 is only provisional; Layout sets the real size before the constructor ends.
    window_ = ::CreateWindowExW(WS_EX_CONTROLPARENT, kFormClassName, Wide(title_).c_str(),
                                kFormStyle, CW_USEDEFAULT, CW_USEDEFAULT, 640, 480, nullptr,
                                nullptr, instance, nullptr);
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));

    controls_ = CreateControls(window_);
    log_.Attach(Control("List1"));
    paint_.PaintTabBody(Control("SSTab1"));
    TakeFolderDrops(Control("Text1"));
    TakeFolderDrops(Control("Text2"));
    tips_ = NameControls(window_, controls_);
    Layout(::GetDpiForWindow(window_));

    // The snapshot the run reads starts as the controls do and follows them (Command).
    for (const CheckBox box : kCheckBoxes) {
        settings_.Set(box, StartingCheck(box) ? 1 : 0);
    }
    for (const TextField field : kTextFields) {
        settings_.Set(field, Text(ControlName(field)));
    }
    Form_Load();
}

// The run goes first, while the window and feed it reports to still exist. The window may already
// be gone after Close or Fail, hence the IsWindow test. Clearing the user data sends the last
// messages to DefWindowProcW, so this destruction posts no quit message. The font goes last, once
// no control uses it.
FormWindow::~FormWindow() {
    // A run still going on stops at its next page boundary; nothing it writes is cut short.
    run_.reset();
    if (window_ != nullptr && ::IsWindow(window_)) {
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        ::DestroyWindow(window_);
    }
    if (font_ != nullptr) {
        ::DeleteObject(font_);
    }
}

HWND FormWindow::Control(std::string_view name) const {
    const std::size_t row = RowOfId(ControlId(name));
    return row < controls_.size() ? controls_[row] : nullptr;
}

std::string FormWindow::Text(std::string_view name) const {
    const HWND control = Control(name);
    // One character more than the reported length leaves room for the terminator; resizing to the
    // number copied removes it again.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return platform::Utf8FromSystem(text);
}

void FormWindow::SetText(std::string_view name, const std::string& text) {
    ::SetWindowTextW(Control(name), Wide(text).c_str());
}

// The layout at the system's message font and the screen's dots per inch, fitted to the
// screen's work area.
void FormWindow::Layout(UINT dpi) {
    const FormFont font = MessageFont(dpi);
    // Pixels per layout unit: 1.5 at 144 dots per inch. FitForm works in units at 96, so the work
    // area is divided by this on the way in and the results are multiplied by it on the way out.
    const double perInch = dpi / kPixelsAt96;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    // Adjusting an empty rectangle leaves just the frame and title bar. With a frame 16 pixels
    // wide, a work area of 1920 at 144 dots per inch leaves (1920 - 16) / 1.5, cut to 1269 units.
    RECT frame{0, 0, 0, 0};
    ::AdjustWindowRectExForDpi(&frame, kFormStyle, FALSE, WS_EX_CONTROLPARENT, dpi);
    const FormFit fit =
        FitForm(font.growth,
                static_cast<int>((work.right - work.left - (frame.right - frame.left)) / perInch),
                static_cast<int>((work.bottom - work.top) / perInch),
                static_cast<int>((frame.bottom - frame.top) / perInch));
    const double scale = fit.scale * perInch;
    // The controls still use the old font until PlaceControls hands them the new one, so it is
    // deleted only after that.
    const HFONT previous = font_;
    font_ = FittingFont(window_, font.face,
                        static_cast<int>(std::lround(kClassicFontPixels * scale)), scale);
    PlaceControls(controls_, scale, static_cast<int>(std::lround(fit.logHeight * perInch)), font_);
    if (previous != nullptr) {
        ::DeleteObject(previous);
    }
    log_.FitColumn();
    RECT client{0, 0, static_cast<LONG>(std::lround(fit.width * perInch)),
                static_cast<LONG>(std::lround(fit.height * perInch))};
    ::AdjustWindowRectExForDpi(&client, kFormStyle, FALSE, WS_EX_CONTROLPARENT, dpi);
    ::SetWindowPos(window_, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Setting the two texts raises EN_CHANGE, through which Command copies them into the settings.
// CB_SETCURSEL sends no such notification, so the media size is stored by hand. A failure ends the
// program through Fail.
void FormWindow::Form_Load() {
    try {
        ShellTools& shell = *services_.shell;
        SetText("Text1", shell.GetSpecialFolder(kFolderPictures, 0, 0));
        const auto handle = reinterpret_cast<WindowHandle>(window_);
        SetText("Text2", JoinPath(shell.GetSpecialFolder(kFolderDesktop, handle, 0),
                                  starting::outputFolderName));
        ::SendMessageW(Control(kMediaSizeSetting.name), CB_SETCURSEL, kMediaSizeSetting.starting,
                       0);
        settings_.SetMediaSizeIndex(kMediaSizeSetting.starting);
    } catch (const Failure& failure) {
        Fail(FailureMessage(failure, kLoadStep));
    }
}

void FormWindow::Command1_Click() {
    ChooseFolderFor("Text1", kSourcePrompt);
}

void FormWindow::Command3_Click() {
    ChooseFolderFor("Text2", kOutputPrompt);
}

// The dialog starts in the folder the field names if that exists. When it returns no folder the
// field keeps its text; otherwise SetText updates the settings too, by way of EN_CHANGE.
void FormWindow::ChooseFolderFor(std::string_view field, const char* prompt) {
    try {
        // The dialog gets a copy of the handle; whatever it does to it stays there.
        auto handle = reinterpret_cast<WindowHandle>(window_);
        const auto folder = services_.shell->BrowseForFolder(
            handle, prompt, kBrowseFlags, kBrowseRoot, ExistingFolder(Text(field)));
        if (folder) {
            SetText(field, *folder);
        }
    } catch (const Failure& failure) {
        Fail(FailureMessage(failure, kDialogStep));
    }
}

void FormWindow::cmdStart_Click() {
    // Empty until a run has completed, so there is no page to open yet.
    if (tag_.empty()) {
        return;
    }
    const std::string page = tag_;
    try {
        services_.shell->OpenDocument(page, reinterpret_cast<WindowHandle>(window_), "", "", "",
                                      kShowNormal);
    } catch (const Failure& failure) {
        Fail(FailureMessage(failure, kOpenStep, page));
    }
}

// Starts a run and returns at once; the rest happens in ShowNewLines and RunEnded. The button is
// disabled before the thread starts, so a second click cannot come in between.
void FormWindow::Command2_Click() {
    if (run_) {
        return; // the button is disabled while a run goes on
    }
    const HWND button = Control("Command2");
    // A disabled button keeps no focus: the window holds it during the run, and the button
    // takes it back at the end.
    focusBackToCommand2_ = ::GetFocus() == button;
    if (focusBackToCommand2_) {
        ::SetFocus(window_);
    }
    ::EnableWindow(button, FALSE);
    // Made at the first run and kept for the later ones.
    if (!files_) {
        files_ = services_.random ? std::make_unique<FileTools>(*services_.random)
                                  : std::make_unique<FileTools>();
    }
    // The callback captures the bare handle, not this object: it runs on the other thread and only
    // posts, leaving all work on the window to the window's own thread.
    const HWND window = window_;
    run_ = std::make_unique<BuildRunThread>(settings_, feed_, *files_, services_.atPageBoundary,
                                            services_.atProgress,
                                            [window] { ::PostMessageW(window, kRunEnded, 0, 0); });
    ::SetTimer(window_, kLogTimer, kLogIntervalMs, nullptr);
    run_->Start();
}

void FormWindow::ShowNewLines() {
    // While the run goes on, a frame never waits for its thread; once it has ended, nothing
    // else holds the feed and every last line is taken.
    log_.Prepend(run_ ? feed_.TakeIfFree() : feed_.Take());
    const std::string title = run_ ? RunTitle(run_->Progress()) : RunTitle(RunProgress{});
    // The timer comes here about sixty times a second, so the title is set only when it differs.
    if (title != title_) {
        title_ = title;
        ::SetWindowTextW(window_, Wide(title_).c_str());
    }
}

// Finishes a run on the window's thread. A notice that arrives when no run is held is ignored.
void FormWindow::RunEnded() {
    if (!run_) {
        return;
    }
    run_->Wait();
    // Emptying run_ first makes ShowNewLines take the whole feed and restore the plain title, and
    // lets Command2_Click start another run. The local pointer keeps the object alive until its
    // outcome has been read.
    const std::unique_ptr<BuildRunThread> run = std::move(run_);
    ::KillTimer(window_, kLogTimer);
    // Every line of the run shows before anything else happens, and the title is the
    // window's own again.
    ShowNewLines();
    const RunOutcome outcome = run->Outcome();
    // A failure leaves the button disabled, because Fail goes on to end the program. A run stopped
    // early leaves tag_ as it was.
    if (outcome.failure) {
        Fail(FailureMessage(*outcome.failure));
    } else if (outcome.result.completed) {
        tag_ = outcome.result.firstPagePath;
        const HWND button = Control("Command2");
        ::EnableWindow(button, TRUE);
        // Unless the user has put the focus somewhere else in the meantime.
        if (focusBackToCommand2_ && (::GetFocus() == window_ || ::GetFocus() == nullptr)) {
            ::SetFocus(button);
        }
    }
    if (services_.atRunEnded) {
        services_.atRunEnded();
    }
    // After a failure Fail has already ended the program, and atRunEnded may have destroyed the
    // window, so both are checked before destroying it here.
    if (closeWhenStopped_ && !outcome.failure && ::IsWindow(window_)) {
        ::DestroyWindow(window_);
    }
}

// The stop is requested before the message shows, since the default message box waits for the user
// and the run would go on behind it. The default endProgram then destroys the window, and status 1
// becomes the exit code in WM_DESTROY.
void FormWindow::Fail(const std::string& message) {
    if (run_) {
        run_->RequestStop();
    }
    services_.showFailure(message);
    services_.endProgram(1);
}

// During a run this only notes the wish and returns; RunEnded destroys the window later. Without a
// run the window goes at once.
void FormWindow::Close() {
    if (run_) {
        // The run stops at its next page boundary, then the window closes.
        closeWhenStopped_ = true;
        run_->RequestStop();
        return;
    }
    ::DestroyWindow(window_);
}

// Returns true when the notification was handled; false lets Receive pass it to the default
// procedure. The settings are updated here at every change, which keeps them equal to what the
// controls show.
bool FormWindow::Command(int id, int notification) {
    const std::size_t row = RowOfId(id);
    if (row >= kControls.size()) {
        return false;
    }
    const std::string_view name = kControls[row].name;
    const HWND control = controls_[row];
    if (notification == BN_CLICKED) {
        if (name == "Command1") {
            Command1_Click();
        } else if (name == "Command2") {
            Command2_Click();
        } else if (name == "Command3") {
            Command3_Click();
        } else if (name == "cmdStart") {
            cmdStart_Click();
        }
        for (const CheckBox box : kCheckBoxes) {
            if (ControlName(box) == name) {
                // An automatic check box has already switched by the time it notifies, so this
                // reads the new state. It is stored as 0 for clear, 1 for checked and 2 for
                // indeterminate.
                const LRESULT state = ::SendMessageW(control, BM_GETCHECK, 0, 0);
                settings_.Set(box, state == BST_CHECKED ? 1 : state == BST_INDETERMINATE ? 2 : 0);
            }
        }
        return true;
    }
    if (notification == EN_CHANGE) {
        for (const TextField field : kTextFields) {
            if (ControlName(field) == name) {
                settings_.Set(field, Text(name));
            }
        }
        return true;
    }
    if (notification == CBN_SELCHANGE && name == kMediaSizeSetting.name) {
        settings_.SetMediaSizeIndex(static_cast<int>(::SendMessageW(control, CB_GETCURSEL, 0, 0)));
        return true;
    }
    return false;
}

LRESULT FormWindow::Notify(const NMHDR& header) {
    if (header.hwndFrom == Control("List1") && header.code == LVN_GETDISPINFOW) {
        // The list reads its answer from the same structure, so the const of the header has to be
        // cast away for log_ to fill it in.
        log_.Answer(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
        return 0;
    }
    if (header.hwndFrom == Control("SSTab1") && header.code == TCN_SELCHANGE) {
        // The tab control counts its tabs from 0, the control table its pages from 1.
        ShowPage(controls_, TabCtrl_GetCurSel(header.hwndFrom) + 1);
        return 0;
    }
    return 0;
}

// Meant to be asked before a message is dispatched: true means the key has been used up and must
// go no further. Tab moves the focus, and Ctrl+Tab turns the pages, each reversed by Shift.
bool FormWindow::TakeKey(const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB ||
        (message.hwnd != window_ && !::IsChild(window_, message.hwnd))) {
        return false;
    }
    const bool backwards = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if ((::GetKeyState(VK_CONTROL) & 0x8000) != 0) {
        const HWND tab = Control("SSTab1");
        const int pages = TabCtrl_GetItemCount(tab);
        // Going back adds pages - 1 to avoid a negative remainder: with 3 pages, back from 0 gives
        // (0 + 2) % 3 = 2.
        const int page = (TabCtrl_GetCurSel(tab) + (backwards ? pages - 1 : 1)) % pages;
        TabCtrl_SetCurSel(tab, page);
        // TabCtrl_SetCurSel sends no TCN_SELCHANGE, so the page's controls have to be switched
        // here.
        ShowPage(controls_, page + 1);
        return true;
    }
    HWND next = NextInTabOrder(controls_, message.hwnd, backwards);
    // The window itself can hold the focus, as it does during a run, and is no row of the table.
    // The search then starts from the table's last control and goes forwards, whichever way Tab
    // was pressed.
    if (next == nullptr) {
        next = NextInTabOrder(controls_, controls_.back(), false);
    }
    if (next != nullptr) {
        ::SetFocus(next);
        // Selects the whole text on arrival by Tab, as dialog boxes do, so that typing replaces
        // it.
        if (PlaceOfWindow(next) != nullptr && PlaceOfWindow(next)->kind == ControlKind::TextField) {
            ::SendMessageW(next, EM_SETSEL, 0, -1);
        }
    }
    return true;
}

// The pointer is null until the constructor has stored it and again once the destructor has
// cleared it; the default procedure serves the window in both cases.
LRESULT CALLBACK FormWindow::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* form = reinterpret_cast<FormWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr) {
        return ::DefWindowProcW(window, message, w, l);
    }
    return form->Receive(message, w, l);
}

LRESULT FormWindow::Receive(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_COMMAND:
        // A zero l means a menu or accelerator rather than a control, and its ID could be mistaken
        // for a row's.
        if (l != 0 && Command(LOWORD(w), HIWORD(w))) {
            return 0;
        }
        break;
    case WM_NOTIFY:
        return Notify(*reinterpret_cast<const NMHDR*>(l));
    case WM_TIMER:
        if (w == kLogTimer) {
            ShowNewLines();
            return 0;
        }
        break;
    case kRunEnded:
        RunEnded();
        return 0;
    case WM_ERASEBKGND: {
        RECT client{};
        ::GetClientRect(window_, &client);
        ::FillRect(reinterpret_cast<HDC>(w), &client, paint_.Background());
        return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        if (const ControlPlace* place = PlaceOfWindow(reinterpret_cast<HWND>(l))) {
            // A null brush means the control keeps the system's colours, which the default
            // procedure below then sets up.
            if (const HBRUSH brush = paint_.ControlColours(reinterpret_cast<HDC>(w), *place)) {
                return reinterpret_cast<LRESULT>(brush);
            }
        }
        break;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_THEMECHANGED:
        // The brushes are renewed before anything is invalidated, so the repainting already uses
        // them. A changed message font also alters the layout's growth, which takes a new Layout.
        paint_.Refresh();
        if (message == WM_SETTINGCHANGE && w == SPI_SETNONCLIENTMETRICS) {
            Layout(::GetDpiForWindow(window_));
        }
        ::InvalidateRect(window_, nullptr, TRUE);
        for (const HWND control : controls_) {
            ::InvalidateRect(control, nullptr, TRUE);
        }
        break;
    case WM_DPICHANGED: {
        // Only the suggested position is used, since Layout works out the size itself. The move
        // comes first because Layout fits the window to the monitor it stands on.
        const RECT* suggested = reinterpret_cast<const RECT*>(l);
        ::SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        Layout(HIWORD(w));
        return 0;
    }
    case WM_CLOSE:
        // Not passed on: the default procedure would destroy the window at once, even in the
        // middle of a run.
        Close();
        return 0;
    case WM_DESTROY:
        ::KillTimer(window_, kLogTimer);
        ::PostQuitMessage(exitStatus_);
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(window_, message, w, l);
}

} // namespace vistrelle
