#include "desktop/FormFit.h"

#include "desktop/ControlTable.h"

#include <algorithm>

namespace vistrelle {

namespace {

constexpr double kLargestUsualPoints = 12;
// Past this a window wider than most screens would help nobody.
constexpr double kLargestScale = 4;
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

} // namespace

double FontGrowth(double fontPixels, int classicPixels) {
    if (fontPixels <= kLargestUsualPoints * kPixelsPerPoint) {
        return 1;
    }
    return std::min(fontPixels / std::max(1, classicPixels), kLargestScale);
}

FormFit FitForm(double growth, int availableWidth, int availableHeight, int frame) {
    const TwipsRect log = LogPlace().place;
    const int belowLog = kClientArea.height - log.top - log.height;
    const int height = std::max(1, availableHeight - frame);
    // The tallest the window can be with the shortest log, and the widest, decide how far the
    // layout may grow.
    const double tallest =
        static_cast<double>(height) * kTwipsPerPixel / (log.top + kShortestLogTwips + belowLog);
    const double widest = static_cast<double>(availableWidth) * kTwipsPerPixel / kClientArea.width;
    FormFit fit;
    fit.scale = growth;
    if (fit.scale > 1) {
        fit.scale = std::max(1.0, std::min({fit.scale, tallest, widest}));
    }
    fit.width = Pixels(kClientArea.width, fit.scale);
    fit.height = Pixels(kClientArea.height, fit.scale);
    fit.logHeight = Pixels(log.height, fit.scale);
    const int over = fit.height - height;
    if (fit.scale > 1 && over > 0) {
        const int shortest = Pixels(kShortestLogTwips, fit.scale);
        const int taken = std::min(over, fit.logHeight - shortest);
        fit.logHeight -= taken;
        fit.height -= taken;
    }
    return fit;
}

} // namespace vistrelle
