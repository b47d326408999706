#pragma once

namespace vistrelle {

// The window's font at the usual desktop font sizes, in pixels: a classic dialog font.
inline constexpr int kClassicFontPixels = 11;

// How much the window's layout grows for a desktop font of `fontPixels` (at the 96 dots per
// inch the layout is drawn for): 1 up to 12 points (the desktops' usual defaults run from 9 to
// 11, so the window stays pixel for pixel as it is laid out), above that as much as makes the
// window's font as large as the desktop's, where `classicPixels` is the font the window has at
// the usual sizes (kClassicFontPixels where the captions fit in it): 18 points (24 pixels) give
// 24 / 11.
double FontGrowth(double fontPixels, int classicPixels);

// The window grown by `growth`, fitted to the screen.
struct FormFit {
    double scale = 1; // the layout and its font grow by this
    int width = 0;    // the window's client area
    int height = 0;
    int logHeight = 0; // List1's height; the log is what gives way first
};

// Fits the window grown by `growth` into an `availableWidth` by `availableHeight` area (the
// screen's area for windows) with `frame` pixels of title bar above it: a window that would be
// too tall first takes its height from the log, down to two lines; past that, or when it would
// be too wide, the whole layout grows less. Pixels are logical ones, at 96 dots per inch.
FormFit FitForm(double growth, int availableWidth, int availableHeight, int frame);

} // namespace vistrelle
