#include "window/FormColours.h"

#include "window/ControlTable.h"
#include "window/Utf8Text.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace vistrelle {

namespace {

const QColor kWindowGreen(192, 255, 192);
const QColor kTabBlue(192, 192, 255);
// On the green: 17:1.
const QColor kCaptionOnGreen(0, 0, 0);
const QColor kIndicatorOnGreen(255, 255, 255);

// The desktop's palette with every colour set, so that a control keeps all of them rather
// than taking the window's green for the ones it would inherit.
QPalette DesktopColours() {
    const QPalette desktop = QApplication::palette();
    QPalette whole;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            const auto r = static_cast<QPalette::ColorRole>(role);
            whole.setColor(g, r, desktop.color(g, r));
        }
    }
    return whole;
}

// Sets every text role of `palette` to the fixed dark caption colour, in every state but the
// disabled one, which keeps the desktop's own.
void FixText(QPalette& palette) {
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            palette.setColor(group, role, kCaptionOnGreen);
        }
    }
}

} // namespace

void ColourForm(QWidget* form) {
    const QPalette desktop = DesktopColours();
    QPalette green = desktop;
    green.setColor(QPalette::Window, kWindowGreen);
    form->setPalette(green);
    form->setAutoFillBackground(true);

    // Every text role, not only WindowText: styles differ in which one they draw a check box's
    // caption with (Adwaita's dark variants take their own light text otherwise).
    QPalette caption = green;
    FixText(caption);
    // The two check boxes' indicators keep a light face for their dark mark.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        caption.setColor(group, QPalette::Base, kIndicatorOnGreen);
    }
    QPalette blue = desktop;
    blue.setColor(QPalette::Window, kTabBlue);

    for (const ControlPlace& control : kControls) {
        auto* widget = form->findChild<QWidget*>(FromUtf8(control.name));
        if (widget == nullptr) {
            continue;
        }
        if (OnTheGreen(control)) {
            widget->setPalette(caption);
            // The labels have no background (the window shows through); the two check boxes
            // have the window's green as their own.
            widget->setAutoFillBackground(control.kind == ControlKind::CheckBox);
            continue;
        }
        widget->setPalette(control.kind == ControlKind::TabControl ? blue : desktop);

        // Labels and check boxes paint their own background; the rest draw their own face.
        const bool filled = control.kind == ControlKind::Label ||
                            control.kind == ControlKind::CheckBox ||
                            control.kind == ControlKind::TabControl;
        widget->setAutoFillBackground(filled);
    }
}

} // namespace vistrelle
