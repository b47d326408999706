#include "window/FormColours.h"

#include "desktop/ControlTable.h"
#include "desktop/FormLook.h"
#include "window/Utf8Text.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace vistrelle {

namespace {

QColor Of(const FormColour& colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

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
            palette.setColor(group, role, Of(kCaptionOnGreen));
        }
    }
}

} // namespace

void ColourForm(QWidget* form) {
    const QPalette desktop = DesktopColours();
    QPalette green = desktop;
    green.setColor(QPalette::Window, Of(kWindowGreen));
    form->setPalette(green);
    form->setAutoFillBackground(true);

    // Every text role, not only WindowText: styles differ in which one they draw a check box's
    // caption with (Adwaita's dark variants take their own light text otherwise).
    QPalette caption = green;
    FixText(caption);
    // The two check boxes' indicators keep a light face for their dark mark.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        caption.setColor(group, QPalette::Base, Of(kIndicatorOnGreen));
    }
    QPalette blue = desktop;
    blue.setColor(QPalette::Window, Of(kTabBlue));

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
