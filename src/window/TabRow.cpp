#include "window/TabRow.h"

namespace vistrelle {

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

} // namespace vistrelle
