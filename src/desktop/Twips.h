#pragma once

namespace vistrelle {

// The window is laid out in twips; 15 make one logical pixel at 96 dots per inch, and the
// desktop's own scaling takes logical pixels on to the screen.
inline constexpr int kTwipsPerPixel = 15;

// `scale` grows the layout with a larger desktop font; 1 keeps it as it is.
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

} // namespace vistrelle
