#pragma once

#include "desktop/ControlTable.h"
#include "win32window/WindowsApi.h"

namespace vistrelle {

// The window's colours: its light green, SSTab1's light blue and the fixed dark text of the
// captions on them, as in the Linux window. With Windows' high-contrast mode on, the system's
// colours win everywhere, so every text stays as readable as the user chose.
class FormPaint {
public:
    FormPaint();
    ~FormPaint();
    FormPaint(const FormPaint&) = delete;
    FormPaint& operator=(const FormPaint&) = delete;

    // Reads the system's colour settings again (at the start and when they change).
    void Refresh();
    bool HighContrast() const { return highContrast_; }

    // The brush of the window's own background.
    HBRUSH Background() const;
    HBRUSH TabBackground() const { return blue_; }
    // For WM_CTLCOLORSTATIC and WM_CTLCOLORBTN: sets up `dc` for the control and gives its
    // background brush, or nullptr where the control keeps the system's colours.
    HBRUSH ControlColours(HDC dc, const ControlPlace& control) const;

    // Makes the body of the tab control `tab` light blue (under its pages' controls).
    void PaintTabBody(HWND tab) const;

private:
    void Release();

    bool highContrast_ = false;
    HBRUSH green_ = nullptr;
    HBRUSH blue_ = nullptr;
};

} // namespace vistrelle
