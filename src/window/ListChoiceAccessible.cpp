/*
 * Presents a combo box to assistive technology, reading the entry, popup state and actions from
 * the widget at each query, so nothing here can go stale. AnnounceChoices works apart from the
 * class: it remembers the last entry itself, because the change signal carries only the new one.
 */
#include "window/ListChoiceAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <memory>

namespace vistrelle {

ListChoiceAccessible::ListChoiceAccessible(QComboBox* list)
    : QAccessibleWidget(list, QAccessible::ComboBox) {}

QComboBox* ListChoiceAccessible::List() const {
    return static_cast<QComboBox*>(widget());
}

QString ListChoiceAccessible::Shown() const {
    return List()->currentText();
}

QString ListChoiceAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) {
        return Shown();
    }
    return QAccessibleWidget::text(t);
}

void* ListChoiceAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        // The cast picks the text interface's part of this object, whose address can differ from
        // `this`; the caller gets a bare void*.
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ListChoiceAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    // The popup's view being visible decides between expanded and collapsed, which are always
    // opposites.
    const bool open = List()->view() != nullptr && List()->view()->isVisible();
    state.expanded = open;
    state.collapsed = !open;
    return state;
}

QStringList ListChoiceAccessible::actionNames() const {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

void ListChoiceAccessible::doAction(const QString& actionName) {
    if (actionName == showMenuAction() || actionName == pressAction()) {
        List()->showPopup();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

void AnnounceChoices(QComboBox* list) {
    // Shared, so that copies of the lambda update one and the same string.
    auto shown = std::make_shared<QString>(list->currentText());
    QObject::connect(list, &QComboBox::currentTextChanged, list,
                     [list, shown](const QString& text) {
                         // The whole text is replaced from position 0: "A4" to "Letter" reports
                         // "A4" removed and "Letter" inserted.
                         QAccessibleTextUpdateEvent changed(list, 0, *shown, text);
                         *shown = text;
                         QAccessible::updateAccessibility(&changed);
                     });
}

} // namespace vistrelle
