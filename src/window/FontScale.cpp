#include "window/FontScale.h"

#include "desktop/FormFit.h"

#include <QFont>

namespace vistrelle {

namespace {

// A font given in pixels, at the 96 dots per inch the layout is drawn for.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

} // namespace

double FontPixels(const QFont& font) {
    return font.pointSizeF() > 0 ? font.pointSizeF() * kPixelsPerPoint : font.pixelSize();
}

double FontScale(const QFont& font, int classicPixels) {
    return FontGrowth(FontPixels(font), classicPixels);
}

WindowFit FitWindow(const QFont& font, int classicPixels, QSize available, int frame) {
    const FormFit form =
        FitForm(FontScale(font, classicPixels), available.width(), available.height(), frame);
    WindowFit fit;
    fit.scale = form.scale;
    fit.client = QSize(form.width, form.height);
    fit.logHeight = form.logHeight;
    return fit;
}

} // namespace vistrelle
