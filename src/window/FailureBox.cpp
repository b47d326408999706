/*
 * Shows a message with invisible break points added for wrapping, and keeps those out of what is
 * copied. The constructor displays the WithBreaks form while message_ holds the text as given.
 * Ctrl+C arrives either through the event filter on the text label or through the box's own key
 * handler, and both put CopiedText() on the clipboard.
 */
#include "window/FailureBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>

namespace vistrelle {

namespace {

constexpr QChar kBreak(0x200B); // zero-width space
// A run of this many characters with no break gets one, so any part of a path wraps.
constexpr int kLongestRun = 24;

// Finds the text label by the object name Qt gives it inside the box; the result can be null,
// which both callers check.
QLabel* MessageLabel(const QMessageBox& box) {
    return box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
}

} // namespace

// Counts the characters since the last space or break. A name of 30 letters gets its break before
// the 25th, and the count then starts again with that letter.
QString WithBreaks(const QString& message) {
    QString text;
    text.reserve(message.size() + message.size() / 8);
    int run = 0;
    for (const QChar c : message) {
        // Never inside a pair of UTF-16 halves.
        if (run >= kLongestRun && !c.isLowSurrogate() && !c.isSpace()) {
            text += kBreak;
            run = 0;
        }
        text += c;
        run = c.isSpace() ? 0 : run + 1;
        if (c == QLatin1Char('/') || c == QLatin1Char('\\')) {
            text += kBreak;
            run = 0;
        }
    }
    return text;
}

QString WithoutBreaks(QString text) {
    return text.remove(kBreak);
}

FailureBox::FailureBox(const QString& title, const QString& message, QWidget* parent)
    : QMessageBox(QMessageBox::Critical, title, QString(), QMessageBox::Ok, parent),
      message_(message) {
    setTextFormat(Qt::PlainText);
    setText(WithBreaks(message));
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    if (QLabel* label = MessageLabel(*this)) {
        label->installEventFilter(this);
    }
}

QString FailureBox::CopiedText() const {
    const QLabel* label = MessageLabel(*this);
    // A selection holding nothing but breaks comes out empty here and so copies the whole message.
    const QString selected = label != nullptr ? WithoutBreaks(label->selectedText()) : QString();
    return selected.isEmpty() ? message_ : selected;
}

bool FailureBox::eventFilter(QObject* watched, QEvent* event) {
    // The label's own copy would take the breaks along, and with nothing selected copy nothing.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key == QKeySequence::Copy) {
            // The ShortcutOverride that comes first is only accepted, which makes Qt deliver the
            // key as a normal KeyPress; the copy is made then, and so just once.
            if (event->type() == QEvent::KeyPress) {
                QGuiApplication::clipboard()->setText(CopiedText());
            }
            event->accept();
            return true;
        }
    }
    return QMessageBox::eventFilter(watched, event);
}

// Handles the copy key when it reaches the box itself and not the label, for example while a
// button has the focus.
void FailureBox::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        QGuiApplication::clipboard()->setText(CopiedText());
        event->accept();
        return;
    }
    QMessageBox::keyPressEvent(event);
}

} // namespace vistrelle
