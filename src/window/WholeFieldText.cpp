/*
 * Fits a line edit's vertical text margins to its font and style. KeepTextWhole does it once and
 * installs an event filter, which measures again through FitText and TextRoom on later changes.
 */
#include "window/WholeFieldText.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace vistrelle {

namespace {

// The room the style leaves for the text, as the field lays it out when it paints.
QRect TextRoom(const QLineEdit& field) {
    // This option carries no text margins, so margins set by an earlier fit are not counted and
    // repeated fits do not add up.
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.rect = field.rect();
    option.lineWidth =
        field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field)
                         : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    return field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
}

void FitText(QLineEdit* field) {
    const QMargins before = field->textMargins();
    const int missing = field->fontMetrics().height() - TextRoom(*field).height();
    // Negative margins widen the room, with the odd pixel at the top: 5 missing pixels give -3 and
    // -2. Nothing missing gives 0 for both.
    const int top = missing > 0 ? -((missing + 1) / 2) : 0;
    const int bottom = missing > 0 ? -(missing / 2) : 0;
    if (before.top() != top || before.bottom() != bottom) {
        field->setTextMargins(before.left(), top, before.right(), bottom);
    }
}

class TextKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::Resize:
        case QEvent::Polish:
            // The cast holds because the filter is installed on line edits only.
            FitText(static_cast<QLineEdit*>(watched));
            break;
        default:
            break;
        }
        // Returning false lets the field handle the event itself as well.
        return false;
    }
};

} // namespace

void KeepTextWhole(QLineEdit* field) {
    // The field is the filter's parent and deletes it.
    field->installEventFilter(new TextKeeper(field));
    FitText(field);
}

} // namespace vistrelle
