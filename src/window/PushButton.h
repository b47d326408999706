#pragma once

#include <QPushButton>

namespace vistrelle {

// A button of the main window. Enter and Return press it while it has the focus, as Space
// does, which is what desktop users expect; it is never the window's default button, so
// Enter pressed anywhere else presses nothing.
class PushButton : public QPushButton {
    Q_OBJECT
public:
    explicit PushButton(const QString& caption, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace vistrelle
