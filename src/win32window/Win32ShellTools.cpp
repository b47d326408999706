/*
 * Carries out the desktop's tasks with Windows calls, turning UTF-8 into the system's wide text on
 * the way in and paths back on the way out. The outcomes are told apart: a failed step of the
 * folder dialog goes through Check and is thrown as a Failure, a cancelled dialog is an empty
 * optional, and a document that does not open is a plain false.
 */
#include "win32window/Win32ShellTools.h"

#include "desktop/ShellFolders.h"
#include "platform/Platform.h"
#include "util/Failure.h"

#include <shlobj.h>
#include <shobjidl.h>

namespace vistrelle {

namespace {

// A COM interface released when it goes out of scope.
template <typename Interface> class Held {
public:
    Held() = default;
    // A copy would release the same reference twice.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (pointer_ != nullptr) {
            pointer_->Release();
        }
    }
    // For calls that return an interface through a parameter. Use it on an empty Held only: a
    // pointer already there would be overwritten without its Release.
    Interface** Out() { return &pointer_; }
    Interface* operator->() const { return pointer_; }
    Interface* get() const { return pointer_; }

private:
    Interface* pointer_ = nullptr;
};

std::string SystemText(HRESULT result) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in `text`, hence
    // the cast of a pointer to a pointer. On failure the length is 0 and `text` stays null, which
    // LocalFree accepts.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(result), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide = length > 0 ? std::wstring(text, length) : std::wstring();
    ::LocalFree(text);
    // System messages end in a line break: "Access is denied.\r\n" becomes "Access is denied."
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ')) {
        wide.pop_back();
    }
    return wide.empty() ? "Unknown error" : platform::Utf8FromSystem(wide);
}

// A failed call of the folder dialog as the window shows failures: the system's own number
// for errors of Win32, the whole HRESULT otherwise.
void Check(HRESULT result) {
    if (SUCCEEDED(result)) {
        return;
    }
    // 0x80070005 has the Win32 facility and gives 5; 0x80004005 has another and stays whole, as
    // -2147467259.
    const int number = HRESULT_FACILITY(result) == FACILITY_WIN32 ? HRESULT_CODE(result)
                                                                  : static_cast<int>(result);
    throw Failure(number, SystemText(result));
}

} // namespace

std::string Win32ShellTools::GetSpecialFolder(int folder, WindowHandle, int) {
    return SpecialFolderPath(folder);
}

std::optional<std::string> Win32ShellTools::BrowseForFolder(WindowHandle& owner,
                                                            const std::string& prompt, int, int,
                                                            const std::string& startFolder) {
    // The dialog of today's Windows in its folder mode: it has a field to type a path in and
    // reaches the whole file system, as flags 17 and root 1 ask.
    Held<IFileDialog> dialog;
    Check(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                             IID_PPV_ARGS(dialog.Out())));
    FILEOPENDIALOGOPTIONS options = 0;
    Check(dialog->GetOptions(&options));
    // Added to the dialog's default options, not put in their place. FOS_FORCEFILESYSTEM limits
    // the choice to items that have a file system path, which SIGDN_FILESYSPATH below relies on.
    Check(dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST));
    Check(dialog->SetTitle(platform::SystemFromUtf8(prompt).c_str()));
    if (!startFolder.empty()) {
        Held<IShellItem> start;
        // A start folder that cannot be found, perhaps deleted since, is no failure: the dialog
        // then opens where it chooses.
        if (SUCCEEDED(::SHCreateItemFromParsingName(platform::SystemFromUtf8(startFolder).c_str(),
                                                    nullptr, IID_PPV_ARGS(start.Out())))) {
            dialog->SetFolder(start.get());
        }
    }
    const HRESULT shown = dialog->Show(reinterpret_cast<HWND>(owner));
    // Cancelling comes back as a failed HRESULT, so it must be picked out before Check, which
    // would throw it as an error.
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) {
        return std::nullopt;
    }
    Check(shown);
    Held<IShellItem> chosen;
    Check(dialog->GetResult(chosen.Out()));
    wchar_t* path = nullptr;
    // The shell allocates the path, and it is ours to free with CoTaskMemFree once copied.
    Check(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path));
    std::string folder = platform::Utf8FromSystem(path);
    ::CoTaskMemFree(path);
    return folder;
}

bool Win32ShellTools::OpenDocument(const std::string& document, WindowHandle owner,
                                   const std::string& operation, const std::string& parameters,
                                   const std::string& directory, int show) {
    // The converted texts are kept in named variables so that the pointers passed to ShellExecuteW
    // stay valid during the call.
    const std::wstring file = platform::SystemFromUtf8(document);
    const std::wstring verb = platform::SystemFromUtf8(operation);
    const std::wstring arguments = platform::SystemFromUtf8(parameters);
    const std::wstring folder = platform::SystemFromUtf8(directory);
    // The returned HINSTANCE is really a number: 2, file not found, gives false, and 42 gives
    // true. Empty texts are passed as null, which for the verb means the document's default
    // action.
    const auto started = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(reinterpret_cast<HWND>(owner), verb.empty() ? nullptr : verb.c_str(),
                        file.c_str(), arguments.empty() ? nullptr : arguments.c_str(),
                        folder.empty() ? nullptr : folder.c_str(), show));
    // ShellExecuteW tells success by a value above 32.
    return started > 32;
}

} // namespace vistrelle
