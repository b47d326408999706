#pragma once

#include <QRect>

namespace vistrelle {

// The window is laid out in twips; 15 make one logical pixel at 96 dots per inch, and Qt's
// high-DPI scaling takes logical pixels on to the screen.
inline constexpr int kTwipsPerPixel = 15;

// `scale` grows the layout with a larger desktop font (FontScale); 1 keeps it as it is.
constexpr int Pixels(int twips, double scale = 1) {
    return scale == 1 ? twips / kTwipsPerPixel
                      : static_cast<int>(twips * scale / kTwipsPerPixel + 0.5);
}

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

inline QRect ToPixels(const TwipsRect& rect, double scale = 1) {
    return QRect(Pixels(rect.left, scale), Pixels(rect.top, scale), Pixels(rect.width, scale),
                 Pixels(rect.height, scale));
}

} // namespace vistrelle
