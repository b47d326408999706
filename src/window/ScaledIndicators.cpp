#include "window/ScaledIndicators.h"

#include <QCheckBox>
#include <QProxyStyle>
#include <QWidget>
#include <cmath>

namespace vistrelle {

namespace {

// The desktop's style with its indicators grown; everything else as the style has it.
class ScaledStyle : public QProxyStyle {
public:
    explicit ScaledStyle(double scale) : scale_(scale) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        const int size = QProxyStyle::pixelMetric(metric, option, widget);
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_CheckBoxLabelSpacing:
            return static_cast<int>(std::lround(size * scale_));
        default:
            return size;
        }
    }

private:
    double scale_;
};

} // namespace

void ScaleIndicators(QWidget* form, double scale) {
    // The base is a new copy of the application's style, made by QProxyStyle itself.
    auto* style = new ScaledStyle(scale);
    style->setParent(form);
    for (QCheckBox* box : form->findChildren<QCheckBox*>()) {
        box->setStyle(style);
    }
}

} // namespace vistrelle
