#pragma once

#include <QTabBar>

namespace vistrelle {

// The tab row of SSTab1: all tabs in one row of a fixed height, sharing the row's width
// equally, captions only.
class TabRow : public QTabBar {
    Q_OBJECT
public:
    // Low enough that the pages start above the first row of controls placed on them, at the
    // layout's own scale.
    static constexpr int kHeight = 30;

    explicit TabRow(double scale = 1, QWidget* parent = nullptr);

    // The width the tabs share.
    void SetRowWidth(int width);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;

private:
    int rowWidth_ = 0;
    int height_;
};

} // namespace vistrelle
