// The user's special folders from Windows' Known Folders, without Qt, so the command-line
// program needs nothing but the system.

#include "desktop/ShellFolders.h"
#include "platform/Platform.h"

#include <shlobj.h>
#include <windows.h>

namespace vistrelle {

std::string SpecialFolderPath(int folder) {
    const KNOWNFOLDERID* id = nullptr;
    switch (folder) {
    case kFolderPictures:
        id = &FOLDERID_Pictures;
        break;
    case kFolderDesktop:
        id = &FOLDERID_Desktop;
        break;
    default:
        return {};
    }
    wchar_t* path = nullptr;
    std::string result;
    if (SUCCEEDED(::SHGetKnownFolderPath(*id, KF_FLAG_DEFAULT, nullptr, &path))) {
        result = platform::Utf8FromSystem(path);
    }
    ::CoTaskMemFree(path);
    // A drive's root keeps its separator ("D:\"); every other folder comes without one.
    while (result.size() > 3 && result.back() == '\\') {
        result.pop_back();
    }
    return result;
}

} // namespace vistrelle
