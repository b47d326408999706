#include "window/FontScale.h"

#include <QFont>
#include <algorithm>

namespace vistrelle {

namespace {

constexpr double kLargestUsualPoints = 12;
// Past this a window wider than most screens would help nobody.
constexpr double kLargestScale = 3;
// A font given in pixels, at the 96 dots per inch the layout is drawn for.
constexpr double kPointsPerPixel = 72.0 / 96.0;

} // namespace

double FontScale(const QFont& font) {
    double points = font.pointSizeF();
    if (points <= 0) {
        points = font.pixelSize() * kPointsPerPixel;
    }
    return std::clamp(points / kLargestUsualPoints, 1.0, kLargestScale);
}

} // namespace vistrelle
