#pragma once

#include "desktop/ControlTable.h"

#include <cstddef>
#include <string_view>

namespace vistrelle {

// Every control of the main window has the number of its row in the control table as its
// control ID, so anything that holds the window's handle finds a control by its name
// (GetDlgItem(window, ControlId("Text1"))).
inline constexpr int kFirstControlId = 100;

constexpr int ControlId(std::string_view name) {
    for (std::size_t k = 0; k < kControls.size(); ++k) {
        if (kControls[k].name == name) {
            return kFirstControlId + static_cast<int>(k);
        }
    }
    return 0;
}

// The row of a control ID; kControls.size() for an ID that is no control's.
constexpr std::size_t RowOfId(int id) {
    const int row = id - kFirstControlId;
    return row >= 0 && static_cast<std::size_t>(row) < kControls.size()
               ? static_cast<std::size_t>(row)
               : kControls.size();
}

// The window's class, for finding the program's window from outside.
inline constexpr wchar_t kFormClassName[] = L"Vistrelle.frmMain";

} // namespace vistrelle
