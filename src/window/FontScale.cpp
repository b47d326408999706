#include "window/FontScale.h"

#include "desktop/ControlTable.h"
#include "window/Twips.h"

#include <QFont>
#include <algorithm>

namespace vistrelle {

namespace {

constexpr double kLargestUsualPoints = 12;
// Past this a window wider than most screens would help nobody.
constexpr double kLargestScale = 4;
// A font given in pixels, at the 96 dots per inch the layout is drawn for.
constexpr double kPixelsPerPoint = 96.0 / 72.0;
// Two lines of the log at the layout's own scale: the least it keeps.
constexpr int kShortestLogTwips = 450;

const ControlPlace& LogPlace() {
    for (const ControlPlace& control : kControls) {
        if (control.kind == ControlKind::ListBox) {
            return control;
        }
    }
    return kControls.front();
}

int Height(int twips, double scale) {
    return Pixels(twips, scale);
}

} // namespace

double FontPixels(const QFont& font) {
    return font.pointSizeF() > 0 ? font.pointSizeF() * kPixelsPerPoint : font.pixelSize();
}

double FontScale(const QFont& font, int classicPixels) {
    const double pixels = FontPixels(font);
    if (pixels <= kLargestUsualPoints * kPixelsPerPoint) {
        return 1;
    }
    return std::min(pixels / std::max(1, classicPixels), kLargestScale);
}

WindowFit FitWindow(const QFont& font, int classicPixels, QSize available, int frame) {
    const TwipsRect log = LogPlace().place;
    const int belowLog = kClientArea.height - log.top - log.height;
    const int height = std::max(1, available.height() - frame);
    // The tallest the window can be with the shortest log, and the widest, decide how far the
    // layout may grow.
    const double tallest =
        static_cast<double>(height) * kTwipsPerPixel / (log.top + kShortestLogTwips + belowLog);
    const double widest =
        static_cast<double>(available.width()) * kTwipsPerPixel / kClientArea.width;
    WindowFit fit;
    fit.scale = FontScale(font, classicPixels);
    if (fit.scale > 1) {
        fit.scale = std::max(1.0, std::min({fit.scale, tallest, widest}));
    }
    fit.client = ToPixels(kClientArea, fit.scale).size();
    fit.logHeight = Height(log.height, fit.scale);
    const int over = fit.client.height() - height;
    if (fit.scale > 1 && over > 0) {
        const int shortest = Height(kShortestLogTwips, fit.scale);
        const int taken = std::min(over, fit.logHeight - shortest);
        fit.logHeight -= taken;
        fit.client.setHeight(fit.client.height() - taken);
    }
    return fit;
}

} // namespace vistrelle
