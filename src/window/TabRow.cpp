#include "window/TabRow.h"

namespace vistrelle {

TabRow::TabRow(QWidget* parent) : QTabBar(parent) {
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
        return QSize(QTabBar::tabSizeHint(index).width(), kHeight);
    }
    // The first tabs take the remainder, so the row is exactly as wide as asked.
    const int share = rowWidth_ / tabs;
    const int extra = index < rowWidth_ % tabs ? 1 : 0;
    return QSize(share + extra, kHeight);
}

QSize TabRow::minimumTabSizeHint(int index) const {
    return tabSizeHint(index);
}

} // namespace vistrelle
