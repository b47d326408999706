#pragma once

#include "window/ShownText.h"

#include <QAccessibleWidget>

class QComboBox;

namespace vistrelle {

// A drop-down list named after its label (its buddy) with the chosen entry as its value and
// its text, as screen readers announce "Media size, combo box, Default". Qt's own interface on
// this system gives the entry as the name, leaves the label to a relation that not every
// reader follows, and has no text or value a reader could read the entry from.
class ListChoiceAccessible : public QAccessibleWidget, public ShownText {
public:
    explicit ListChoiceAccessible(QComboBox* list);

    QString Shown() const override;
    QString text(QAccessible::Text t) const override;
    using ShownText::text;
    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    // The entry stands selected, as a chosen entry does: Orca speaks a text change of the
    // list only when it takes the new text for a selection (an arrow key is no cause of
    // typing), so an entry chosen with the keyboard is heard.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    QComboBox* List() const;
};

// Tells assistive technology of every change of `list`'s entry as a change of its text (the
// new entry in, the old one out), which Qt 6.4 passes on to AT-SPI; the selection change Qt
// raises itself says nothing a reader could speak.
void AnnounceChoices(QComboBox* list);

} // namespace vistrelle
