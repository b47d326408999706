#pragma once

#include "desktop/Twips.h"

#include <QRect>

namespace vistrelle {

// Qt's high-DPI scaling takes the layout's logical pixels on to the screen.
inline QRect ToPixels(const TwipsRect& rect, double scale = 1) {
    return QRect(Pixels(rect.left, scale), Pixels(rect.top, scale), Pixels(rect.width, scale),
                 Pixels(rect.height, scale));
}

} // namespace vistrelle
