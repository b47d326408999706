#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace vistrelle {

// A drop-down list named after its label (its buddy) with the chosen entry as its value, as
// screen readers announce "Media size, combo box, Default". Qt's own interface on this
// system gives the entry as the name and leaves the label to a relation that not every
// reader follows.
class ListChoiceAccessible : public QAccessibleWidget {
public:
    explicit ListChoiceAccessible(QComboBox* list);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    QComboBox* List() const;
};

} // namespace vistrelle
