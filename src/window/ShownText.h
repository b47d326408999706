#pragma once

#include <QAccessible>
#include <QString>

namespace vistrelle {

// The text interface of something that only shows one text and takes no typing: no caret, no
// selection. A screen reader reads the text through it, and the text-changed events that Qt
// passes on to AT-SPI need it.
class ShownText : public QAccessibleTextInterface {
public:
    // The whole text as it is shown now.
    virtual QString Shown() const = 0;

    void selection(int, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
};

} // namespace vistrelle
