#pragma once

#include "util/TextArena.h"
#include "win32window/WindowsApi.h"

#include <string>
#include <string_view>

namespace vistrelle {

// List1 on Windows: a list view of the owner-data kind, which asks for a row's text only when
// it shows the row, so a log of a million lines costs the lines' bytes and no more. Rows are
// newest first, as in the Linux window; lines are kept as the run wrote them, UTF-8 end to end.
class LogList {
public:
    void Attach(HWND view);

    // Adds `lines`, oldest first, above every line already there.
    void Prepend(const TextArena& lines);

    // Fits the one column to the view's width.
    void FitColumn();

    // Answers the view's question for a row's text (LVN_GETDISPINFOW).
    void Answer(NMLVDISPINFOW& info);

    std::size_t size() const { return lines_.size(); }
    // Row `row` (0 is the newest) as the run wrote it.
    std::string_view Line(std::size_t row) const { return lines_[lines_.size() - 1 - row]; }

private:
    HWND view_ = nullptr;
    TextArena lines_;
    // The text of the row last asked for: the view reads it after the answer.
    std::wstring answer_;
};

} // namespace vistrelle
