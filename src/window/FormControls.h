#pragma once

#include "desktop/ControlTable.h"

#include <string_view>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vistrelle {

class LogView;
class TabControl;

// The widget class of each kind of control.
template <ControlKind> struct WidgetOf;
template <> struct WidgetOf<ControlKind::Label> { using type = QLabel; };
template <> struct WidgetOf<ControlKind::TextField> { using type = QLineEdit; };
template <> struct WidgetOf<ControlKind::Button> { using type = QPushButton; };
template <> struct WidgetOf<ControlKind::CheckBox> { using type = QCheckBox; };
template <> struct WidgetOf<ControlKind::TabControl> { using type = TabControl; };
template <> struct WidgetOf<ControlKind::ListBox> { using type = LogView; };
template <> struct WidgetOf<ControlKind::DropDown> { using type = QComboBox; };

// The controls of the main window, named as the window names them: one member per row of
// VISTRELLE_CONTROLS (desktop/ControlTable.h).
struct FormControls {
#define VISTRELLE_CONTROL_MEMBER(name, kind, ...) WidgetOf<ControlKind::kind>::type* name = nullptr;
    VISTRELLE_CONTROLS(VISTRELLE_CONTROL_MEMBER)
#undef VISTRELLE_CONTROL_MEMBER

    // The control of that name, nullptr when the window has none.
    QWidget* ByName(std::string_view name) const;
};

// Creates every control of the main window on `form`, with its name, caption, starting state,
// place, colours and focus order; places and font grow by `scale` (FontScale). cmbMediaSize
// gets its entries but no selection yet.
FormControls BuildForm(QWidget* form, double scale = 1);

} // namespace vistrelle
