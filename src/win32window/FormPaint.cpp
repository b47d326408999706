/*
 * Keeps the brushes for the window's colours and chooses between them and the system's colours.
 * Refresh reads the high-contrast setting and makes the brushes anew; the other methods only read
 * that state. The tab control needs a subclass procedure, TabBody, which paints its body and reads
 * the same object through a pointer.
 */
#include "win32window/FormPaint.h"

#include "desktop/FormLook.h"
#include "win32window/WindowsApi.h"

namespace vistrelle {

namespace {

COLORREF Ref(const FormColour& colour) {
    return RGB(colour.red, colour.green, colour.blue);
}

LRESULT CALLBACK TabBody(HWND tab, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR data) {
    const auto* paint = reinterpret_cast<const FormPaint*>(data);
    // Asked at every message, so switching high contrast takes effect without removing the
    // subclass.
    if (paint->HighContrast()) {
        return ::DefSubclassProc(tab, message, w, l);
    }
    switch (message) {
    case WM_ERASEBKGND:
        // Reports the background as erased, since WM_PAINT fills the whole client area itself;
        // erasing first would flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        const HDC dc = ::BeginPaint(tab, &ps);
        RECT client{};
        ::GetClientRect(tab, &client);
        ::FillRect(dc, &client, paint->Background());
        // The tabs and the frame as the system draws them, then the body inside the frame.
        ::DefSubclassProc(tab, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        RECT body = client;
        TabCtrl_AdjustRect(tab, FALSE, &body);
        ::FillRect(dc, &body, paint->TabBackground());
        ::EndPaint(tab, &ps);
        return 0;
    }
    default:
        return ::DefSubclassProc(tab, message, w, l);
    }
}

} // namespace

FormPaint::FormPaint() {
    Refresh();
}

FormPaint::~FormPaint() {
    Release();
}

void FormPaint::Release() {
    for (HBRUSH* brush : {&green_, &blue_}) {
        if (*brush != nullptr) {
            ::DeleteObject(*brush);
            *brush = nullptr;
        }
    }
}

// The old brushes are deleted here, so a brush obtained earlier must not be used after this call.
void FormPaint::Refresh() {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof(contrast);
    highContrast_ = ::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) &&
                    (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
    Release();
    green_ = ::CreateSolidBrush(Ref(kWindowGreen));
    blue_ = ::CreateSolidBrush(Ref(kTabBlue));
}

// The caller must not delete the result: it is either the system's brush or one this object still
// owns.
HBRUSH FormPaint::Background() const {
    return highContrast_ ? ::GetSysColorBrush(COLOR_BTNFACE) : green_;
}

HBRUSH FormPaint::ControlColours(HDC dc, const ControlPlace& control) const {
    // The controls on SSTab1's pages keep the system's colours whole, background and text
    // together, as they do in the Linux window.
    if (highContrast_ || !OnTheGreen(control)) {
        return nullptr;
    }
    ::SetTextColor(dc, Ref(kCaptionOnGreen));
    ::SetBkColor(dc, Ref(kWindowGreen));
    return green_;
}

// The subclass keeps a plain pointer to this object, which therefore has to outlive the tab
// control's messages.
void FormPaint::PaintTabBody(HWND tab) const {
    ::SetWindowSubclass(tab, &TabBody, 1, reinterpret_cast<DWORD_PTR>(this));
}

} // namespace vistrelle
