// The window's entry point on Windows. The program takes no arguments of its own and keeps no
// state between starts.

#include "win32window/FormWindow.h"
#include "win32window/Win32ShellTools.h"
#include "win32window/WindowsApi.h"

#include <objbase.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES |
                     ICC_BAR_CLASSES | ICC_WIN95_CLASSES;
    ::InitCommonControlsEx(&controls);
    // The folder dialog and the screen readers' names are COM objects of this thread.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    int status = 0;
    {
        vistrelle::Win32ShellTools shell;
        vistrelle::FormServices services;
        services.shell = &shell;
        vistrelle::FormWindow window(services);
        if (::IsWindow(window.Handle())) {
            ::ShowWindow(window.Handle(), show);
            MSG message;
            while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
                if (!window.TakeKey(message)) {
                    ::TranslateMessage(&message);
                    ::DispatchMessageW(&message);
                }
            }
        }
        // A failure while the window loads ends the program before its loop starts.
        status = window.ExitStatus();
    }
    if (SUCCEEDED(com)) {
        ::CoUninitialize();
    }
    return status;
}
