/*
 * Turns a drop from Explorer into the text of a folder field. TakeFolderDrops subclasses the
 * field, so FieldProcedure sees its messages first and passes on whatever is not WM_DROPFILES. For
 * a drop it copies the paths out as UTF-8, releases the drop handle and asks DroppedFolder for the
 * one folder they share. Without such a folder the field's text stays as it was.
 */
#include "win32window/FolderDrop.h"

#include "platform/Platform.h"
#include "win32window/WindowsApi.h"

namespace vistrelle {

namespace {

std::optional<std::string> FolderOf(const std::string& path) {
    const std::wstring wide = platform::SystemFromUtf8(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return std::nullopt;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return path;
    }
    const std::size_t cut = path.find_last_of("\\/");
    if (cut == std::string::npos) {
        return std::nullopt;
    }
    // A file at a drive's root leaves the root with its separator ("D:\").
    return path.substr(0, cut > 0 && path[cut - 1] == ':' ? cut + 1 : cut);
}

LRESULT CALLBACK FieldProcedure(HWND field, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR) {
    if (message != WM_DROPFILES) {
        return ::DefSubclassProc(field, message, w, l);
    }
    const auto drop = reinterpret_cast<HDROP>(w);
    std::vector<std::string> paths;
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT k = 0; k < count; ++k) {
        // The first call gives the length without the terminator, hence the extra character; the
        // second returns the characters copied, so resizing cuts the terminator off again.
        std::wstring path(::DragQueryFileW(drop, k, nullptr, 0) + 1, L'\0');
        path.resize(::DragQueryFileW(drop, k, path.data(), static_cast<UINT>(path.size())));
        paths.push_back(platform::Utf8FromSystem(path));
    }
    ::DragFinish(drop);
    if (const auto folder = DroppedFolder(paths)) {
        // As typed: the field's change reaches the window as any edit's does.
        ::SetWindowTextW(field, platform::SystemFromUtf8(*folder).c_str());
    }
    return 0;
}

} // namespace

// Dropping C:\a\1.jpg and C:\a\2.jpg gives C:\a; adding C:\b\3.jpg gives nothing, as does an empty
// list.
std::optional<std::string> DroppedFolder(const std::vector<std::string>& paths) {
    std::optional<std::string> shared;
    for (const std::string& path : paths) {
        const auto folder = FolderOf(path);
        if (!folder || (shared && *shared != *folder)) {
            return std::nullopt;
        }
        shared = folder;
    }
    return shared;
}

void TakeFolderDrops(HWND field) {
    ::DragAcceptFiles(field, TRUE);
    ::SetWindowSubclass(field, &FieldProcedure, 1, 0);
}

} // namespace vistrelle
