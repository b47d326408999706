#pragma once

#include "window/Twips.h"

#include <QTabWidget>
#include <vector>

namespace vistrelle {

class TabRow;

// SSTab1: a tab control whose pages hold controls placed in the tab control's own coordinates
// (tab row included), as the window's layout gives them, wherever the style puts the page.
class TabControl : public QTabWidget {
    Q_OBJECT
public:
    // `scale` as for ToPixels: the places given to Place grow by it.
    TabControl(const std::vector<QString>& pageCaptions, double scale = 1,
               QWidget* parent = nullptr);

    // The page of number `number`, counted from 1.
    QWidget* Page(int number) const;

    // Puts `control` on page `number` at `place`, measured from the tab control's corner.
    void Place(QWidget* control, int number, const TwipsRect& place);

    // Where the pages start inside the tab control.
    QPoint PageOrigin() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Placed {
        QWidget* control;
        QRect place; // pixels, in the tab control's coordinates
    };

    void PlaceAll();

    double scale_;
    TabRow* row_;
    std::vector<QWidget*> pages_;
    std::vector<Placed> placed_;
};

} // namespace vistrelle
