/*
 * Builds the main window's widgets from the control table. BuildForm makes one widget per row,
 * moves page controls onto their tab pages, then sets colours, font, focus order and starting
 * values. A map from control name to widget links these steps and finally fills the typed pointers
 * of FormControls. The widgets are created as children of the form, so Qt deletes them with it and
 * FormControls owns nothing.
 */
#include "window/FormControls.h"

#include "desktop/ControlTable.h"
#include "util/StartingValues.h"
#include "window/AccessibleNames.h"
#include "window/FontScale.h"
#include "window/FormColours.h"
#include "window/LogView.h"
#include "window/PushButton.h"
#include "window/ScaledIndicators.h"
#include "window/TabControl.h"
#include "window/Utf8Text.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <limits>
#include <map>
#include <vector>

namespace vistrelle {

namespace {

// Lower end of ChooseFont's search before scaling; at scale 1.5 the search ends at 12 pixels.
constexpr int kSmallestFontPixels = 8;

QWidget* MakeControl(const ControlPlace& control, QWidget* parent,
                     const std::vector<QString>& pages, double scale) {
    const QString caption = FromUtf8(control.caption);
    switch (control.kind) {
    case ControlKind::Label:
        return new QLabel(caption, parent);
    case ControlKind::TextField: {
        auto* field = new QLineEdit(caption, parent);
        // QLineEdit would otherwise cut its text at 32767 characters.
        field->setMaxLength(std::numeric_limits<int>::max()); // text of any length
        return field;
    }
    case ControlKind::Button: {
        return new PushButton(caption, parent);
    }
    case ControlKind::CheckBox: {
        auto* box = new QCheckBox(caption, parent);
        box->setBackgroundRole(QPalette::Window); // its background is the Window colour
        return box;
    }
    case ControlKind::TabControl:
        return new TabControl(pages, scale, parent);
    case ControlKind::ListBox:
        return new LogView(parent);
    case ControlKind::DropDown: {
        auto* list = new QComboBox(parent);
        list->setEditable(false);
        for (const std::string_view entry : kMediaSizeEntries) {
            list->addItem(FromUtf8(entry));
        }
        // Adding the first entry to an empty combo box selects it, so the selection is cleared
        // after filling.
        list->setCurrentIndex(-1);
        return list;
    }
    }
    // Each kind returns above. With no default label, compilers can warn when a new kind has no
    // case here; BuildForm uses the result without a null check.
    return nullptr;
}

// Links the controls in tabIndex order, whatever their order in the table. Labels are left out
// because they take no focus, and the gaps they leave in the numbering do no harm since only the
// order counts.
void ChainFocus(const std::map<std::string_view, QWidget*>& made) {
    std::vector<const ControlPlace*> order;
    for (const ControlPlace& control : kControls) {
        if (control.kind != ControlKind::Label) {
            order.push_back(&control);
        }
    }
    std::sort(order.begin(), order.end(), [](const ControlPlace* a, const ControlPlace* b) {
        return a->tabIndex < b->tabIndex;
    });
    // Starts at 1 so that each control is paired with the one before it, which joins the pairs
    // into one chain.
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(made.at(order[i - 1]->name), made.at(order[i]->name));
    }
}

// Whether the control shows its whole caption at its size.
bool CaptionFits(const ControlPlace& control, QWidget* widget, double scale) {
    // The room comes from the table's place at this scale, so the widget's current geometry plays
    // no part. The font, however, is the widget's own, so the form's font must be set before this
    // is called.
    const QSize size = ToPixels(control.place, scale).size();
    const QFontMetrics metrics(widget->font());
    if (control.kind == ControlKind::Label) {
        return metrics.horizontalAdvance(static_cast<QLabel*>(widget)->text()) <= size.width();
    }
    if (control.kind == ControlKind::CheckBox) {
        auto* box = static_cast<QCheckBox*>(widget);
        QStyleOptionButton option;
        option.initFrom(box);
        option.rect = QRect(QPoint(0, 0), size);
        option.text = box->text();
        // The style reports what is left for the text beside the indicator, which differs from
        // style to style.
        const QRect text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        return metrics.horizontalAdvance(box->text()) <= text.width();
    }
    // The other kinds count as fitting and so do not make the font smaller.
    return true;
}

// The window's font: a narrow sans serif at the size of a classic dialog font (grown with the
// layout), smaller only where a caption would not fit its control otherwise. Every control
// takes it from the window.
void ChooseFont(QWidget* form, const std::map<std::string_view, QWidget*>& made, double scale) {
    QFont font = form->font();
    // The desktop's own family comes last, as the fallback when none of the named ones is
    // installed.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Helvetica"), QStringLiteral("Nimbus Sans"), font.family()});
    // Adding 0.5 before the cast rounds to the nearest whole pixel.
    const int largest = static_cast<int>(kClassicFontPixels * scale + 0.5);
    const int smallest = static_cast<int>(kSmallestFontPixels * scale + 0.5);
    // Tries sizes from large to small and keeps the first at which all captions fit. If none does,
    // the form is left with the smallest size tried.
    for (int pixels = largest; pixels >= smallest; --pixels) {
        font.setPixelSize(pixels);
        // Has to come before the check, because CaptionFits measures with the font each widget
        // takes from the form.
        form->setFont(font);
        const bool fits = std::all_of(kControls.begin(), kControls.end(), [&](const auto& c) {
            return CaptionFits(c, made.at(c.name), scale);
        });
        if (fits) {
            return;
        }
    }
}

// The cast is unchecked, so T must be the class MakeControl created for that name or a base of it.
// A name that is not in the map throws std::out_of_range.
template <typename T>
T* Get(const std::map<std::string_view, QWidget*>& made, std::string_view name) {
    return static_cast<T*>(made.at(name));
}

} // namespace

QWidget* FormControls::ByName(std::string_view name) const {
// Expands to one comparison per row of VISTRELLE_CONTROLS, so a new row is found here without
// further changes.
#define VISTRELLE_CONTROL_BY_NAME(control, ...)                                                    \
    if (name == #control) {                                                                        \
        return control;                                                                            \
    }
    VISTRELLE_CONTROLS(VISTRELLE_CONTROL_BY_NAME)
#undef VISTRELLE_CONTROL_BY_NAME
    return nullptr;
}

FormControls BuildForm(QWidget* form, double scale) {
    std::vector<QString> pages;
    for (const std::string_view caption : kPageCaptions) {
        pages.push_back(FromUtf8(caption));
    }

    std::map<std::string_view, QWidget*> made;
    TabControl* tabs = nullptr;
    for (const ControlPlace& control : kControls) {
        QWidget* widget = MakeControl(control, form, pages, scale);
        widget->setObjectName(FromUtf8(control.name));
        made[control.name] = widget;
        if (control.kind == ControlKind::TabControl) {
            tabs = static_cast<TabControl*>(widget);
        }
        if (control.page == 0) {
            widget->setGeometry(ToPixels(control.place, scale));
        }
    }
    // Page controls go onto their pages once the tab control exists, wherever it is listed.
    for (const ControlPlace& control : kControls) {
        if (control.page != 0) {
            // Relies on the table having a TabControl row whenever a row names a page other than
            // 0.
            tabs->Place(made.at(control.name), control.page, control.place);
        }
    }
    // ColourForm looks the widgets up by object name, so the names must be set by now.
    ColourForm(form);
    // At scale 1 or below the indicators keep the style's own size.
    if (scale > 1) {
        ScaleIndicators(form, scale);
    }
    ChooseFont(form, made, scale);
    ChainFocus(made);

    FormControls c;
// Each member gets the type WidgetOf gives for its kind, so WidgetOf and MakeControl must agree on
// the class of each kind.
#define VISTRELLE_FIND_CONTROL(name, kind, ...)                                                    \
    c.name = Get<WidgetOf<ControlKind::kind>::type>(made, #name);
    VISTRELLE_CONTROLS(VISTRELLE_FIND_CONTROL)
#undef VISTRELLE_FIND_CONTROL

    // The settings start as their table says; each control is found by its name.
    for (const CheckBoxSetting& setting : kCheckBoxSettings) {
        Get<QCheckBox>(made, setting.name)->setChecked(setting.starting);
    }
    for (const TextFieldSetting& setting : kTextFieldSettings) {
        Get<QLineEdit>(made, setting.name)->setText(FromUtf8(setting.starting));
    }
    // Takes the filled struct, so it comes after the members are set.
    NameForScreenReaders(c);
    return c;
}

} // namespace vistrelle
