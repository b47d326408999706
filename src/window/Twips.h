#pragma once

#include <QRect>

namespace vistrelle {

// The window is laid out in twips; 15 make one logical pixel at 96 dots per inch, and Qt's
// high-DPI scaling takes logical pixels on to the screen.
inline constexpr int kTwipsPerPixel = 15;

constexpr int Pixels(int twips) {
    return twips / kTwipsPerPixel;
}

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

inline QRect ToPixels(const TwipsRect& rect) {
    return QRect(Pixels(rect.left), Pixels(rect.top), Pixels(rect.width), Pixels(rect.height));
}

} // namespace vistrelle
