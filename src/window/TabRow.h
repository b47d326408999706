#pragma once

#include <QTabBar>

namespace vistrelle {

// The tab row of SSTab1: all tabs in one row of a fixed height, sharing the row's width
// equally, captions only. The style draws each tab; its caption is drawn black or white,
// whichever stands out from the face the style gave the tab, since styles differ in what
// they draw a tab's face and caption with (the tab control's blue, or their own colours).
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
    void paintEvent(QPaintEvent* event) override;

private:
    int rowWidth_ = 0;
    int height_;
};

} // namespace vistrelle
