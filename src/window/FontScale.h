#pragma once

#include "desktop/FormFit.h"

#include <QSize>

class QFont;

namespace vistrelle {

// How much the window's layout grows for the desktop's font `font` (FontGrowth).
double FontScale(const QFont& font, int classicPixels);

// The desktop font's size in pixels at the 96 dots per inch the layout is drawn for.
double FontPixels(const QFont& font);

// The window at a desktop font, fitted to the screen.
struct WindowFit {
    double scale = 1;  // the layout and its font grow by this
    QSize client;      // the window's client area
    int logHeight = 0; // List1's height; the log is what gives way first
};

// Fits the window grown by FontScale(`font`, `classicPixels`) into `available` (FitForm).
WindowFit FitWindow(const QFont& font, int classicPixels, QSize available, int frame);

} // namespace vistrelle
