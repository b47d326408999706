#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vistrelle {

// The native handle of a window, handed to the desktop as the owner of its dialogs; 0 is none.
using WindowHandle = std::uintptr_t;

// The desktop around the program: the user's special folders, the folder dialog, and opening a
// document with the application the desktop associates with it. Paths are UTF-8. Failures are
// thrown as Failure.
class ShellTools {
public:
    virtual ~ShellTools() = default;

    // The user's folder of number `folder` (kFolderPictures, kFolderDesktop) without a closing
    // separator, empty for a number the desktop does not know. `owner` may be 0; `flags` is
    // reserved (0).
    virtual std::string GetSpecialFolder(int folder, WindowHandle owner, int flags) = 0;

    // Lets the user pick a folder in a dialog over `owner` titled `prompt`; nothing when the
    // user cancels. `owner` is taken by reference and may be changed, so callers hand a copy.
    // `flags` 17 asks for file-system folders only with a field to type a path in, `root` 1
    // lets the user reach the whole file system. The dialog opens at `startFolder` when it is
    // not empty (callers pass only a folder that exists), otherwise where the desktop opens it.
    virtual std::optional<std::string> BrowseForFolder(WindowHandle& owner,
                                                       const std::string& prompt, int flags,
                                                       int root,
                                                       const std::string& startFolder) = 0;

    // Opens `document` with its associated application. Empty `operation`, `parameters` and
    // `directory` ask for the default action with no arguments in the document's own folder;
    // `show` 1 shows the application's window normally. Returns whether it could be started.
    virtual bool OpenDocument(const std::string& document, WindowHandle owner,
                              const std::string& operation, const std::string& parameters,
                              const std::string& directory, int show) = 0;
};

} // namespace vistrelle
