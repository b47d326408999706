#include "window/TabRow.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <cmath>

namespace vistrelle {

namespace {

double Luminance(QColor c) {
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Black or white, whichever stands out more from `face`.
QColor CaptionOn(QColor face) {
    const double light = Luminance(face);
    const double onBlack = (light + 0.05) / 0.05;
    const double onWhite = 1.05 / (light + 0.05);
    return onBlack >= onWhite ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace

TabRow::TabRow(double scale, QWidget* parent)
    : QTabBar(parent), height_(static_cast<int>(kHeight * scale + 0.5)) {
    setExpanding(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideRight);
    setDrawBase(false);
}

void TabRow::SetRowWidth(int width) {
    rowWidth_ = width;
    updateGeometry();
}

QSize TabRow::tabSizeHint(int index) const {
    const int tabs = count();
    if (tabs == 0 || rowWidth_ <= 0) {
        return QSize(QTabBar::tabSizeHint(index).width(), height_);
    }
    // The first tabs take the remainder, so the row is exactly as wide as asked.
    const int share = rowWidth_ / tabs;
    const int extra = index < rowWidth_ % tabs ? 1 : 0;
    return QSize(share + extra, height_);
}

QSize TabRow::minimumTabSizeHint(int index) const {
    return tabSizeHint(index);
}

void TabRow::paintEvent(QPaintEvent* event) {
    QStylePainter painter(this);
    auto draw = [&](int index) {
        QStyleOptionTab option;
        initStyleOption(&option, index);
        if (!option.rect.intersects(event->rect())) {
            return;
        }
        // The face as the style draws it over what shows behind the row.
        QImage face(option.rect.size(), QImage::Format_RGB32);
        face.fill(palette().color(QPalette::Window));
        {
            QPainter facePainter(&face);
            QStyleOptionTab alone = option;
            alone.rect.moveTo(0, 0);
            style()->drawControl(QStyle::CE_TabBarTabShape, &alone, &facePainter, this);
        }
        const QColor caption = CaptionOn(face.pixelColor(face.rect().center()));
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            option.palette.setColor(group, QPalette::WindowText, caption);
        }
        // The style draws the label's focus frame; the caption is drawn as the common style
        // draws one, in the colour chosen above, which some styles would replace with their own.
        const QString text = option.text;
        option.text.clear();
        painter.drawControl(QStyle::CE_TabBarTabLabel, option);
        option.text = text;
        int alignment = Qt::AlignCenter | Qt::TextShowMnemonic;
        if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this)) {
            alignment |= Qt::TextHideMnemonic;
        }
        const QRect area = style()->subElementRect(QStyle::SE_TabBarTabText, &option, this);
        style()->drawItemText(&painter, area, alignment, option.palette,
                              option.state & QStyle::State_Enabled, text, QPalette::WindowText);
    };
    // The current tab last, over its neighbours, as the stock row draws it.
    for (int index = 0; index < count(); ++index) {
        if (index != currentIndex()) {
            draw(index);
        }
    }
    if (currentIndex() >= 0) {
        draw(currentIndex());
    }
}

} // namespace vistrelle
