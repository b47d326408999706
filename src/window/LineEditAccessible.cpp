/*
 * Presents a QLineEdit to assistive technology through Qt's text and editable text interfaces. It
 * keeps no state of its own: the calls read or change the field directly. Text is read through
 * Shown(), so a password field gives out its masked text, and character offsets for reading count
 * in that text. Insertions and deletions both go through replaceText, which checks for read-only
 * fields and clamps the offsets.
 */
#include "window/LineEditAccessible.h"

#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace vistrelle {

namespace {

// A caption as it reads: "&&" is an ampersand, a single "&" marks the mnemonic.
QString WithoutMnemonic(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                text += QLatin1Char('&');
                // Steps over the second "&" so that it is not taken for a mnemonic mark: "A && &B"
                // becomes "A & B".
                ++i;
            }
            continue;
        }
        text += caption[i];
    }
    return text;
}

// The caption of the label that names `field` (its buddy), as Qt's own interface finds it.
QString LabelOf(const QLineEdit* field) {
    if (const QWidget* parent = field->parentWidget()) {
        // Looks only at labels that share the field's parent; a buddy label placed elsewhere is
        // not found and the name stays empty.
        for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (label->buddy() == field) {
                return WithoutMnemonic(label->text());
            }
        }
    }
    return QString();
}

} // namespace

LineEditAccessible::LineEditAccessible(QLineEdit* field)
    : QAccessibleWidget(field, QAccessible::EditableText) {}

QLineEdit* LineEditAccessible::Field() const {
    // The cast holds because the constructor accepts nothing but a QLineEdit.
    return static_cast<QLineEdit*>(widget());
}

QString LineEditAccessible::Shown() const {
    const QLineEdit* field = Field();
    // Outside Normal mode displayText() gives what is on screen, such as mask characters for
    // Password.
    return field->echoMode() == QLineEdit::Normal ? field->text() : field->displayText();
}

QString LineEditAccessible::text(QAccessible::Text t) const {
    switch (t) {
    case QAccessible::Name: {
        const QString name = widget()->accessibleName();
        // A name set on the widget itself wins over the label's caption.
        return name.isEmpty() ? LabelOf(Field()) : name;
    }
    case QAccessible::Value:
        return Field()->echoMode() == QLineEdit::NoEcho ? QString() : Shown();
    default:
        return QAccessibleWidget::text(t);
    }
}

void LineEditAccessible::setText(QAccessible::Text t, const QString& text) {
    // Only the value of a writable field is set here; other kinds of text, and read-only fields,
    // are left to the base class.
    if (t != QAccessible::Value || Field()->isReadOnly()) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    Field()->setText(text);
}

QAccessible::State LineEditAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !Field()->isReadOnly();
    state.readOnly = Field()->isReadOnly();
    // Any echo mode other than Normal counts as a password, in step with Shown().
    state.passwordEdit = Field()->echoMode() != QLineEdit::Normal;
    state.selectableText = true;
    return state;
}

void* LineEditAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The class has several bases, each at its own address within the object, so the pointer must
    // be cast to the requested interface before it becomes void*. Returning a bare "this" would
    // make the caller use the wrong base.
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    if (type == QAccessible::EditableTextInterface) {
        return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

void LineEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
    // A line edit has at most one selection, number 0; any other index, or no selection, leaves
    // both offsets at 0. The end is one past the last selected character: "bc" selected in "abcd"
    // gives 1 and 3.
    if (selectionIndex == 0 && Field()->hasSelectedText()) {
        *startOffset = Field()->selectionStart();
        *endOffset = Field()->selectionEnd();
    }
}

int LineEditAccessible::selectionCount() const {
    return Field()->hasSelectedText() ? 1 : 0;
}

void LineEditAccessible::addSelection(int startOffset, int endOffset) {
    // With room for a single selection, adding one replaces the one already there.
    setSelection(0, startOffset, endOffset);
}

void LineEditAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) {
        Field()->deselect();
    }
}

void LineEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0) {
        // QLineEdit wants a start and a length, not two offsets: 2 to 5 becomes start 2, length 3.
        Field()->setSelection(startOffset, endOffset - startOffset);
    }
}

int LineEditAccessible::cursorPosition() const {
    return Field()->cursorPosition();
}

void LineEditAccessible::setCursorPosition(int position) {
    Field()->setCursorPosition(position);
}

QString LineEditAccessible::text(int startOffset, int endOffset) const {
    const QString shown = Shown();
    // -1 for the end, as AT-SPI asks for "everything from here".
    const qsizetype end =
        endOffset < 0 ? shown.size() : std::min<qsizetype>(endOffset, shown.size());
    // end is at least 0 here, so the clamp's bounds are in order. A start beyond the end gives an
    // empty string. For "~/Pictures", 2 to -1 gives "Pictures" and 8 to 20 gives "es".
    const qsizetype start = std::clamp<qsizetype>(startOffset, 0, end);
    return shown.mid(start, end - start);
}

int LineEditAccessible::characterCount() const {
    return static_cast<int>(Shown().size());
}

QRect LineEditAccessible::characterRect(int offset) const {
    // Where the character stands while the field shows its text from the start, which a
    // field of this window does unless its text is longer than the field.
    const QLineEdit* field = Field();
    const QString shown = Shown();
    // The position after the last character holds no character, so it gets an empty rectangle too.
    if (offset < 0 || offset >= shown.size()) {
        return QRect();
    }
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->rect();
    // The area inside the frame as the style draws it, less any text margins set on the field.
    const QRect room = field->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, field)
                           .marginsRemoved(field->textMargins());
    const QFontMetrics metrics = field->fontMetrics();
    // The width of the text before the character gives its left edge.
    const int left = room.left() + metrics.horizontalAdvance(shown.left(offset));
    const QRect local(left, room.top(), metrics.horizontalAdvance(shown.at(offset)), room.height());
    // Callers expect screen coordinates; only the corner needs mapping, as the size stays the
    // same.
    return QRect(field->mapToGlobal(local.topLeft()), local.size());
}

int LineEditAccessible::offsetAtPoint(const QPoint& point) const {
    // The point arrives in screen coordinates, while the field measures from its own corner.
    return Field()->cursorPositionAt(Field()->mapFromGlobal(point));
}

void LineEditAccessible::scrollToSubstring(int startIndex, int endIndex) {
    (void)endIndex;
    // The field scrolls to keep its cursor visible, so moving the cursor brings the start into
    // view. The user's cursor moves with it.
    Field()->setCursorPosition(startIndex);
}

// The run is the same whatever the offset: for "12" it is 0 to 2.
QString LineEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // No attributes, for the whole text at once.
    (void)offset;
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

void LineEditAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

void LineEditAccessible::insertText(int offset, const QString& text) {
    // An empty range removes nothing, so the text is purely inserted.
    replaceText(offset, offset, text);
}

void LineEditAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    QLineEdit* field = Field();
    // QLineEdit::setText changes even a read-only field, so the check is needed here; it also
    // covers deleteText and insertText.
    if (field->isReadOnly()) {
        return;
    }
    const qsizetype size = field->text().size();
    // Unlike in text(), a negative end does not mean the end of the text: it is clamped to 0.
    const qsizetype end = std::clamp<qsizetype>(endOffset, 0, size);
    const qsizetype start = std::clamp<qsizetype>(startOffset, 0, end);
    // The replacement is made in a copy of the text, which then becomes the field's whole text.
    // Replacing 1 to 3 of "abcdef" with "X" gives "aXdef".
    field->setText(field->text().replace(start, end - start, text));
    // setText leaves the cursor at the end of the field, so it is put back just after the new
    // text, at 2 in that example.
    field->setCursorPosition(static_cast<int>(start + text.size()));
}

} // namespace vistrelle
