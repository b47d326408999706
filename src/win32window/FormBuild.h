#pragma once

#include "desktop/ControlTable.h"
#include "win32window/WindowsApi.h"

#include <array>

namespace vistrelle {

// The window's controls, one handle per row of the control table, in the table's order.
using FormHandles = std::array<HWND, kControls.size()>;

// The system's message font for a window at `dpi` dots per inch, and how much the layout
// grows for it at the usual 96.
struct FormFont {
    LOGFONTW face{};
    double growth = 1;
};
FormFont MessageFont(UINT dpi);

// The largest font of `face`'s family, at most `pixels` high, in which every caption fits its
// control at a layout grown by `scale`: the classic dialog font is small, and a system's face
// may run wider than the one the layout was drawn for.
HFONT FittingFont(HWND form, LOGFONTW face, int pixels, double scale);

// Creates every control of the table on `form`, with its ID (FormIds.h), caption, starting
// state and tab order; the places come with PlaceControls.
FormHandles CreateControls(HWND form);

// Puts every control in its place for a layout grown by `scale` (the font's growth times the
// screen's dots per inch over 96), with List1 `logHeight` pixels high, and gives them `font`.
void PlaceControls(const FormHandles& controls, double scale, int logHeight, HFONT font);

// The controls of the tab control's page `page` (1 to 3) show, those of the others hide.
void ShowPage(const FormHandles& controls, int page);

// The control that takes the focus after `from` on Tab (`backwards` on Shift+Tab): the next
// by tab index that is visible and enabled and is no label; nullptr when `from` is none of
// the window's.
HWND NextInTabOrder(const FormHandles& controls, HWND from, bool backwards);

} // namespace vistrelle
