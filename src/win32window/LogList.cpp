#include "win32window/LogList.h"

#include "platform/Platform.h"

#include <climits>

namespace vistrelle {

void LogList::Attach(HWND view) {
    view_ = view;
    ListView_SetExtendedListViewStyle(view_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = 100;
    ListView_InsertColumn(view_, 0, &column);
    FitColumn();
}

void LogList::Prepend(const TextArena& lines) {
    // Rows are counted in int; lines past that could never be reached in the view.
    const std::size_t room = static_cast<std::size_t>(INT_MAX) - lines_.size();
    const std::size_t taken = lines.size() < room ? lines.size() : room;
    if (taken == 0) {
        return;
    }
    for (std::size_t k = 0; k < taken; ++k) {
        lines_.Add(lines[k]);
    }
    // Every row moves down: the view shows them all anew.
    ListView_SetItemCountEx(view_, static_cast<int>(lines_.size()), LVSICF_NOSCROLL);
    ::InvalidateRect(view_, nullptr, FALSE);
}

void LogList::FitColumn() {
    RECT client{};
    ::GetClientRect(view_, &client);
    ListView_SetColumnWidth(view_, 0, client.right - client.left);
}

void LogList::Answer(NMLVDISPINFOW& info) {
    if ((info.item.mask & LVIF_TEXT) == 0 || info.item.pszText == nullptr ||
        info.item.cchTextMax <= 0) {
        return;
    }
    const auto row = static_cast<std::size_t>(info.item.iItem);
    if (info.item.iItem < 0 || row >= lines_.size()) {
        info.item.pszText[0] = L'\0';
        return;
    }
    // File names may hold bytes that are not UTF-8; they show as replacement characters.
    answer_ = platform::SystemFromUtf8(Line(row));
    const std::size_t room = static_cast<std::size_t>(info.item.cchTextMax) - 1;
    const std::size_t length = answer_.size() < room ? answer_.size() : room;
    answer_.copy(info.item.pszText, length);
    info.item.pszText[length] = L'\0';
}

} // namespace vistrelle
