/*
 * Presents a combo box to screen readers as an expandable control whose value is the chosen entry,
 * and reports changes of that entry as text changes. The accessible object keeps no copy of the
 * entry: Shown() reads it from the widget on each call. AnnounceChoices() works apart from that
 * object and remembers the last entry itself, since the signal brings only the new one.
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
        // The cast must come before the conversion to void*: with several bases, the text
        // interface's address can differ from this.
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ListChoiceAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    const bool open = List()->view() != nullptr && List()->view()->isVisible();
    state.expanded = open;
    state.collapsed = !open;
    return state;
}

// Index 0 is the only selection, in step with selectionCount(); others give the empty range 0 to
// 0.
void ListChoiceAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = selectionIndex == 0 ? characterCount() : 0;
}

int ListChoiceAccessible::selectionCount() const {
    return characterCount() > 0 ? 1 : 0;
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
    // Shared with the lambda, so the last entry outlives this function and can be updated at each
    // signal.
    auto shown = std::make_shared<QString>(list->currentText());
    QObject::connect(
        list, &QComboBox::currentTextChanged, list, [list, shown](const QString& text) {
            // The new entry goes in before the old one goes out (from behind it):
            // a reader hears what came in as the selection, and the old entry's
            // going does not read as the selection deleted.
            const QString before = *shown;
            *shown = text;
            if (!text.isEmpty()) {
                QAccessibleTextInsertEvent inserted(list, 0, text);
                QAccessible::updateAccessibility(&inserted);
            }
            if (!before.isEmpty()) {
                // From "Default" to "Large", the insertion at 0 makes "LargeDefault", so the old
                // entry goes from offset 5.
                QAccessibleTextRemoveEvent removed(list, static_cast<int>(text.size()), before);
                QAccessible::updateAccessibility(&removed);
            }
        });
}

} // namespace vistrelle
