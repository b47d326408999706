#include "window/ListChoiceAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace vistrelle {

ListChoiceAccessible::ListChoiceAccessible(QComboBox* list)
    : QAccessibleWidget(list, QAccessible::ComboBox) {}

QComboBox* ListChoiceAccessible::List() const {
    return static_cast<QComboBox*>(widget());
}

QString ListChoiceAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) {
        return List()->currentText();
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State ListChoiceAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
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

} // namespace vistrelle
