#include "window/TabControl.h"

#include "window/TabRow.h"

#include <QStyle>
#include <QStyleOptionTabWidgetFrame>

namespace vistrelle {

TabControl::TabControl(const std::vector<QString>& pageCaptions, double scale, QWidget* parent)
    : QTabWidget(parent), scale_(scale), row_(new TabRow(scale, this)) {
    setTabBar(row_);
    for (const QString& caption : pageCaptions) {
        auto* page = new QWidget(this);
        page->setAutoFillBackground(true);
        // A screen reader names the page after its tab, not as an unnamed pane.
        page->setAccessibleName(caption);
        addTab(page, caption);
        pages_.push_back(page);
    }
    setCurrentIndex(0);
}

QWidget* TabControl::Page(int number) const {
    return pages_.at(static_cast<std::size_t>(number - 1));
}

void TabControl::Place(QWidget* control, int number, const TwipsRect& place) {
    control->setParent(Page(number));
    placed_.push_back({control, ToPixels(place, scale_)});
    const QPoint origin = PageOrigin();
    control->setGeometry(placed_.back().place.translated(-origin));
}

QPoint TabControl::PageOrigin() const {
    // The same rectangle QTabWidget gives its pages once it lays them out, which it only does
    // when shown; the controls need their places before that.
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this).topLeft();
}

void TabControl::resizeEvent(QResizeEvent* event) {
    row_->SetRowWidth(width());
    QTabWidget::resizeEvent(event);
    PlaceAll();
}

void TabControl::showEvent(QShowEvent* event) {
    QTabWidget::showEvent(event);
    PlaceAll();
}

void TabControl::PlaceAll() {
    const QPoint origin = PageOrigin();
    for (const Placed& placed : placed_) {
        placed.control->setGeometry(placed.place.translated(-origin));
    }
}

} // namespace vistrelle
