/*
 * Builds the window's child controls from the rows of kControls and sizes, fonts and pages them.
 * CreateControls makes them without position or size, so PlaceControls has to follow before they
 * can be seen, and again whenever scale or font changes. The handles stay in table order although
 * creation runs in tab order, so one row number serves both arrays. MessageFont and FittingFont
 * supply the font that PlaceControls hands out, while ShowPage and NextInTabOrder work on the
 * finished controls.
 */
#include "win32window/FormBuild.h"

#include "desktop/FormFit.h"
#include "platform/Platform.h"
#include "util/Settings.h"
#include "util/StartingValues.h"
#include "win32window/FormIds.h"
#include "win32window/WindowsApi.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vistrelle {

namespace {

constexpr double kPixelsAt96 = 96.0;
// A drop-down list's height at creation holds its open list: eight entries.
constexpr int kDropDownRows = 9;

// An unknown name gives kControls.size(), which is one past the last row and must not be used as
// an index.
std::size_t RowOf(std::string_view name) {
    for (std::size_t k = 0; k < kControls.size(); ++k) {
        if (kControls[k].name == name) {
            return k;
        }
    }
    return kControls.size();
}

const std::size_t kTabRow = RowOf("SSTab1");

struct ClassAndStyle {
    const wchar_t* windowClass;
    DWORD style;
    DWORD extended;
};

// Gives the window class and the styles each kind needs beyond WS_CHILD and WS_VISIBLE, which
// CreateControls adds. The list is LVS_OWNERDATA: it stores no text and asks its parent for each
// row through LVN_GETDISPINFO, so it stays blank unless the parent answers.
ClassAndStyle ClassOf(ControlKind kind) {
    switch (kind) {
    case ControlKind::Label:
        return {WC_STATICW, SS_LEFT | SS_NOPREFIX, 0};
    case ControlKind::TextField:
        return {WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::Button:
        return {WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON, 0};
    case ControlKind::CheckBox:
        return {WC_BUTTONW, WS_TABSTOP | BS_AUTOCHECKBOX, 0};
    case ControlKind::TabControl:
        // Below every control that stands on it, and never painting over them.
        return {WC_TABCONTROLW, WS_TABSTOP | WS_CLIPSIBLINGS, 0};
    case ControlKind::ListBox:
        return {WC_LISTVIEWW,
                WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_NOCOLUMNHEADER | LVS_SINGLESEL |
                    LVS_SHOWSELALWAYS,
                WS_EX_CLIENTEDGE};
    case ControlKind::DropDown:
        return {WC_COMBOBOXW, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0};
    }
    return {WC_STATICW, 0, 0};
}

std::wstring Wide(std::string_view text) {
    return platform::SystemFromUtf8(text);
}

// Check boxes and text fields are matched by name, since each has its own starting value; the
// drop-down and the tab control are matched by kind. The drop-down gets its entries here but no
// selection.
void SetStartingState(HWND control, const ControlPlace& place) {
    for (const CheckBox box : kCheckBoxes) {
        if (ControlName(box) == place.name) {
            ::SendMessageW(control, BM_SETCHECK, StartingCheck(box) ? BST_CHECKED : BST_UNCHECKED,
                           0);
        }
    }
    for (const TextField field : kTextFields) {
        if (ControlName(field) == place.name) {
            ::SetWindowTextW(control, Wide(StartingText(field)).c_str());
        }
    }
    if (place.kind == ControlKind::DropDown) {
        for (const std::string_view entry : kMediaSizeEntries) {
            ::SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(entry).c_str()));
        }
    }
    if (place.kind == ControlKind::TabControl) {
        for (std::size_t page = 0; page < kPageCaptions.size(); ++page) {
            // A named, writable copy is needed because pszText is a pointer to non-const
            // characters that must stay valid during the message.
            std::wstring caption = Wide(kPageCaptions[page]);
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = caption.data();
            ::SendMessageW(control, TCM_INSERTITEMW, page, reinterpret_cast<LPARAM>(&item));
        }
    }
}

// The rows in tab order, labels at their own index; a stable order for equal indexes.
std::array<std::size_t, kControls.size()> RowsInTabOrder() {
    std::array<std::size_t, kControls.size()> rows{};
    std::iota(rows.begin(), rows.end(), std::size_t{0});
    // Sorts row numbers, not the table itself, so the table's order, on which handles and control
    // IDs rest, is left alone.
    std::stable_sort(rows.begin(), rows.end(), [](std::size_t a, std::size_t b) {
        return kControls[a].tabIndex < kControls[b].tabIndex;
    });
    return rows;
}

constexpr int kSmallestFontPixels = 8;

// Whether every caption fits its control in `font`: a label's its width, a check box's beside
// its box, a button's inside its frame.
bool CaptionsFit(HDC dc, HFONT font, double scale) {
    // The previous font goes back in before returning, because FittingFont deletes a font that
    // fails and GDI cannot delete one still selected into a device context.
    const HGDIOBJ before = ::SelectObject(dc, font);
    bool fit = true;
    for (const ControlPlace& control : kControls) {
        int room = Pixels(control.place.width, scale);
        if (control.kind == ControlKind::CheckBox) {
            room -= static_cast<int>(std::lround((::GetSystemMetrics(SM_CXMENUCHECK) + 4) * scale));
        } else if (control.kind == ControlKind::Button) {
            // The allowance for the frame grows with the layout: 6 pixels at scale 1, 9 at scale
            // 1.5.
            room -= static_cast<int>(std::lround(6 * scale));
        } else if (control.kind != ControlKind::Label) {
            continue;
        }
        const std::wstring caption = Wide(control.caption);
        SIZE size{};
        ::GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
        fit = fit && size.cx <= room;
    }
    ::SelectObject(dc, before);
    return fit;
}

} // namespace

FormFont MessageFont(UINT dpi) {
    FormFont font;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    // The message font as the user set it, at 96 dots per inch: the layout's own measure.
    if (!::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, 96)) {
        ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    }
    font.face = metrics.lfMessageFont;
    // A negative lfHeight means character height and a positive one cell height; only the size
    // matters for the growth, so the sign is dropped.
    const double pixels = std::abs(static_cast<double>(font.face.lfHeight));
    font.growth = FontGrowth(pixels, kClassicFontPixels);
    // The window's own font: the classic dialog size in the system's face, grown with it.
    font.face.lfHeight =
        -static_cast<LONG>(std::lround(kClassicFontPixels * font.growth * dpi / kPixelsAt96));
    // Zero lets GDI choose the width that suits the new height; a width kept from the old height
    // would distort the letters.
    font.face.lfWidth = 0;
    return font;
}

// Steps down one pixel at a time and stops at the first font that fits. With 11 pixels at scale 1
// it tries 11, 10, 9 and 8, and takes 8 even if a caption is still too wide. A starting height at
// or below the smallest is used as it is. The caller owns the font returned and has to delete it.
HFONT FittingFont(HWND form, LOGFONTW face, int pixels, double scale) {
    // Below this a caption would be too small to read; the layout's own size wins then.
    const int smallest = std::max(1, static_cast<int>(std::lround(kSmallestFontPixels * scale)));
    const HDC dc = ::GetDC(form);
    HFONT font = nullptr;
    for (int height = pixels;; --height) {
        face.lfHeight = -height;
        font = ::CreateFontIndirectW(&face);
        if (height <= smallest || CaptionsFit(dc, font, scale)) {
            break;
        }
        ::DeleteObject(font);
    }
    ::ReleaseDC(form, dc);
    return font;
}

FormHandles CreateControls(HWND form) {
    FormHandles controls{};
    const HINSTANCE instance =
        reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(form, GWLP_HINSTANCE));
    // Created in tab order: the order of the window's children is the order a screen reader
    // walks them in, and the one in which each label comes right before what it names.
    for (const std::size_t row : RowsInTabOrder()) {
        const ControlPlace& place = kControls[row];
        const ClassAndStyle kind = ClassOf(place.kind);
        // Page 0 marks controls that stand outside the tab control, so they and page 1 start
        // visible; the other pages wait for ShowPage.
        const DWORD visible = place.page <= 1 ? WS_VISIBLE : 0;
        // The menu argument carries the control ID for a child window. WM_COMMAND brings that ID
        // back, and RowOfId turns it into the row again.
        controls[row] =
            ::CreateWindowExW(kind.extended, kind.windowClass, Wide(place.caption).c_str(),
                              WS_CHILD | visible | kind.style, 0, 0, 0, 0, form,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(place.name))),
                              instance, nullptr);
        SetStartingState(controls[row], place);
    }
    ::SetWindowPos(controls[kTabRow], HWND_BOTTOM, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return controls;
}

// Moves all controls in one deferred batch, so they change place together instead of one after
// another. The font is set without a redraw, and the invalidation at the end repaints everything
// once.
void PlaceControls(const FormHandles& controls, double scale, int logHeight, HFONT font) {
    const TwipsRect tab = kControls[kTabRow].place;
    HDWP moves = ::BeginDeferWindowPos(static_cast<int>(controls.size()));
    for (std::size_t row = 0; row < controls.size(); ++row) {
        const ControlPlace& place = kControls[row];
        TwipsRect at = place.place;
        // Places on a page are measured from the tab control's corner, but every control is a
        // child of the form, so the tab's own offset is added. A control at left 100 on a tab at
        // left 200 lands at 300 twips.
        if (place.page > 0) {
            at.left += tab.left;
            at.top += tab.top;
        }
        int height = Pixels(at.height, scale);
        if (place.kind == ControlKind::ListBox) {
            height = logHeight;
        } else if (place.kind == ControlKind::DropDown) {
            // For a combo box the height covers the closed field and its open list together; with
            // only the row's own height the list would have no room to open.
            height *= kDropDownRows;
        }
        ::SendMessageW(controls[row], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // The tab control is sent to the bottom on each placement so that it stays beneath its
        // pages' controls; the others keep their order.
        const HWND after = place.kind == ControlKind::TabControl ? HWND_BOTTOM : nullptr;
        moves = ::DeferWindowPos(moves, controls[row], after, Pixels(at.left, scale),
                                 Pixels(at.top, scale), Pixels(at.width, scale), height,
                                 SWP_NOACTIVATE | (after == nullptr ? SWP_NOZORDER : 0));
    }
    ::EndDeferWindowPos(moves);
    for (const HWND control : controls) {
        ::InvalidateRect(control, nullptr, TRUE);
    }
}

// Controls with page 0 are left untouched, and SW_SHOWNA shows a control without activating it.
void ShowPage(const FormHandles& controls, int page) {
    for (std::size_t row = 0; row < controls.size(); ++row) {
        if (kControls[row].page > 0) {
            ::ShowWindow(controls[row], kControls[row].page == page ? SW_SHOWNA : SW_HIDE);
        }
    }
}

HWND NextInTabOrder(const FormHandles& controls, HWND from, bool backwards) {
    // Sorted once and kept, since the table is constant.
    static const auto order = RowsInTabOrder();
    std::size_t at = order.size();
    for (std::size_t k = 0; k < order.size(); ++k) {
        const HWND control = controls[order[k]];
        // The focus may lie in a window inside a control, so a descendant counts as the control
        // itself.
        if (control == from || ::IsChild(control, from)) {
            at = k;
        }
    }
    if (at == order.size()) {
        return nullptr;
    }
    for (std::size_t step = 1; step < order.size(); ++step) {
        // Adding the size before subtracting keeps the unsigned value from wrapping below zero:
        // with 5 rows, stepping back 1 from 0 gives (0 + 5 - 1) % 5 = 4.
        const std::size_t k =
            backwards ? (at + order.size() - step) % order.size() : (at + step) % order.size();
        const HWND control = controls[order[k]];
        if (kControls[order[k]].kind != ControlKind::Label && ::IsWindowVisible(control) &&
            ::IsWindowEnabled(control)) {
            return control;
        }
    }
    // No other control can take the focus, so it stays where it is.
    return from;
}

} // namespace vistrelle
