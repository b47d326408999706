#include "window/LogView.h"

#include "window/AccessibleNames.h"

#include <QAccessible>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <vector>

namespace vistrelle {

LogView::LogView(QWidget* parent) : QAbstractItemView(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    InstallAccessibleInterfaces();
    // Sets the row height, which the geometry code divides by.
    Measure();
}

// The widest line known so far belonged to the old model, so the measurements start again.
void LogView::setModel(QAbstractItemModel* model) {
    QAbstractItemView::setModel(model);
    Measure();
}

void LogView::reset() {
    QAbstractItemView::reset();
    Measure();
}

int LogView::Rows() const {
    return model() != nullptr ? model()->rowCount(rootIndex()) : 0;
}

// At least the viewport's width, so that highlights and clicks cover the full row even when the
// lines are short.
int LogView::ContentWidth() const {
    return std::max(viewport()->width(), widest_);
}

int LogView::LineWidth(int row) const {
    const QString text = model()->index(row, 0, rootIndex()).data(Qt::DisplayRole).toString();
    return fontMetrics().horizontalAdvance(text) + textMargin_;
}

// Starts again with everything that depends on font, style or model. widest_ falls back to 0 and
// grows again as paintEvent meets lines.
void LogView::Measure() {
    // The height and margins the style gives an item with one line of text.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("Xg");
    const QSize size = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this);
    // At least 1, since indexAt, VisibleRows and others divide by it.
    rowHeight_ = std::max(1, size.height());
    // What remains of the item's width without its text: an item 24 wide around a text of 16
    // leaves a margin of 8.
    textMargin_ = std::max(0, size.width() - fontMetrics().horizontalAdvance(option.text));
    widest_ = 0;
    updateGeometries();
    viewport()->update();
}

// In viewport coordinates, so lines above the top one get a negative y. With rows 20 high and the
// bar at 3, row 5 starts at 5 * 20 - 60 = 40.
QRect LogView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != 0) {
        return QRect();
    }
    return QRect(-horizontalOffset(), index.row() * rowHeight_ - verticalOffset(), ContentWidth(),
                 rowHeight_);
}

// Works out a new top line for the hint. Results outside the bar's range need no check, as
// setValue clamps them: putting row 2 at the bottom of 10 visible lines asks for -7 and gets 0.
void LogView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid()) {
        return;
    }
    // The vertical scroll bar counts whole lines: its value is the top line.
    const int row = index.row();
    const int visible = VisibleRows();
    QScrollBar* bar = verticalScrollBar();
    switch (hint) {
    case EnsureVisible:
        if (row < bar->value()) {
            bar->setValue(row);
        } else if (row >= bar->value() + visible) {
            // Scrolls just far enough to make the row the last whole one: with 10 visible lines
            // and the bar at 5, row 15 gives 6, which shows rows 6 to 15.
            bar->setValue(row - visible + 1);
        }
        break;
    case PositionAtTop:
        bar->setValue(row);
        break;
    case PositionAtBottom:
        bar->setValue(row - visible + 1);
        break;
    case PositionAtCenter:
        // With 10 visible lines, row 20 gives 20 - 4 = 16: four lines above it and five below.
        bar->setValue(row - (visible - 1) / 2);
        break;
    }
}

QModelIndex LogView::indexAt(const QPoint& point) const {
    const int y = point.y() + verticalOffset();
    const int x = point.x() + horizontalOffset();
    // Negative values have to go before the division, which rounds towards zero: -5 / 20 is 0 and
    // would pass for the first row.
    if (y < 0 || x < 0 || x >= ContentWidth()) {
        return QModelIndex();
    }
    const int row = y / rowHeight_;
    return row < Rows() ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

// The cases move `row` without regard to the ends, and the clamp in the return holds it inside the
// list. Without a current line, whatever the key, the first line becomes current.
QModelIndex LogView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int rows = Rows();
    if (rows == 0) {
        return QModelIndex();
    }
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        return model()->index(0, 0, rootIndex());
    }
    const int page = std::max(1, viewport()->height() / rowHeight_);
    int row = current.row();
    switch (action) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= page;
        break;
    case MovePageDown:
        row += page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    // There is one column, so left and right keep the row.
    case MoveLeft:
    case MoveRight:
        break;
    }
    return model()->index(std::clamp(row, 0, rows - 1), 0, rootIndex());
}

int LogView::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

int LogView::verticalOffset() const {
    return verticalScrollBar()->value() * rowHeight_;
}

// Counts whole rows: 105 pixels with rows of 20 give 5. The minimum of 1 keeps the page step and
// scrollTo working in a viewport lower than one row.
int LogView::VisibleRows() const {
    return std::max(1, viewport()->height() / rowHeight_);
}

// With rows 20 high, a change of 2 lines shifts the picture by 40 pixels.
void LogView::scrollContentsBy(int dx, int dy) {
    // The vertical bar moves by lines, the picture by pixels.
    QAbstractItemView::scrollContentsBy(dx, dy * rowHeight_);
}

bool LogView::isIndexHidden(const QModelIndex&) const {
    return false;
}

// `rect` is in viewport coordinates and is normalized first, because a drag can run upwards or to
// the left.
void LogView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) {
    const int rows = Rows();
    const QRect area = rect.normalized().translated(horizontalOffset(), verticalOffset());
    const int first = std::max(0, area.top() / rowHeight_);
    const int last = std::min(rows - 1, area.bottom() / rowHeight_);
    QItemSelection selection;
    // The test on the bottom edge catches a rectangle wholly above the first row, which the
    // division could round to row 0.
    if (area.bottom() >= 0 && area.left() < ContentWidth() && area.right() >= 0 && first <= last) {
        selection.select(model()->index(first, 0, rootIndex()),
                         model()->index(last, 0, rootIndex()));
    }
    // Called with an empty selection too, so that flags which clear still take effect when the
    // rectangle meets no line.
    selectionModel()->select(selection, flags);
}

// Cuts each range down to the rows in view, so selecting the whole log yields a rectangle of about
// the viewport's height. lastVisible takes in a row that shows only in part.
QRegion LogView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const int firstVisible = verticalOffset() / rowHeight_;
    const int lastVisible = (verticalOffset() + viewport()->height()) / rowHeight_;
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent() != rootIndex()) {
            continue;
        }
        const int top = std::max(range.top(), firstVisible);
        const int bottom = std::min(range.bottom(), lastVisible);
        if (top <= bottom) {
            region += QRect(-horizontalOffset(), top * rowHeight_ - verticalOffset(),
                            ContentWidth(), (bottom - top + 1) * rowHeight_);
        }
    }
    return region;
}

void LogView::updateGeometries() {
    const QSize visible = viewport()->size();
    // In whole lines, so the top line always shows whole; at the end the last line does.
    QScrollBar* vertical = verticalScrollBar();
    vertical->setSingleStep(1);
    vertical->setPageStep(VisibleRows());
    // The value is the top line, so 100 lines with 10 visible give 0 to 90, and at 90 the rows 90
    // to 99 show.
    vertical->setRange(0, std::max(0, Rows() - VisibleRows()));
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
    horizontal->setPageStep(std::max(1, visible.width()));
    horizontal->setRange(0, std::max(0, widest_ - visible.width()));
    QAbstractItemView::updateGeometries();
}

// Moves the bar along with lines added at or above the top one. At value 0 it stays put, which
// lets new lines appear.
void LogView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent != rootIndex()) {
        return;
    }
    // Someone reading older lines keeps them in view; at the top, the newest lines show.
    QScrollBar* bar = verticalScrollBar();
    const int value = bar->value();
    // The range has to grow before the value: with the bar at 90 of 90 and 3 new lines,
    // setValue(93) would otherwise be clamped to 90.
    updateGeometries();
    if (value > 0 && start <= value) {
        bar->setValue(value + (end - start + 1));
    }
    viewport()->update();
}

void LogView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QAbstractItemView::currentChanged(current, previous);
    if (current.isValid() && hasFocus()) {
        TellCurrentLine();
    }
}

void LogView::TellCurrentLine() {
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(currentIndex().row());
    QAccessible::updateAccessibility(&event);
}

void LogView::focusInEvent(QFocusEvent* event) {
    QAbstractItemView::focusInEvent(event);
    // Qt tells of the log's own focus after this handler, and a reader says what has the
    // focus last: the current line is told once that has gone out, so Tab into the log is
    // heard as its line ("DONE!"), and the first Down as the line below it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus() && currentIndex().isValid()) {
                TellCurrentLine();
            }
        },
        Qt::QueuedConnection);
}

void LogView::paintEvent(QPaintEvent* event) {
    const int rows = Rows();
    QPainter painter(viewport());
    if (rows == 0) {
        // Nothing to mark as current, so the place of the first line shows the focus.
        if (hasFocus()) {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            option.rect = QRect(0, 0, viewport()->width(), rowHeight_);
            option.backgroundColor = palette().color(QPalette::Base);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        }
        return;
    }
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const QRect area = event->rect();
    const int first = std::max(0, (area.top() + verticalOffset()) / rowHeight_);
    // Whole lines only: the room below the last whole one stays empty, as scrolling goes by
    // whole lines and a line cut in half would be read as a line.
    const int lastWhole = verticalScrollBar()->value() + VisibleRows() - 1;
    const int last =
        std::min({rows - 1, (area.bottom() + verticalOffset()) / rowHeight_, lastWhole});
    // Lines are measured as they come into view (shaping text costs more than all the rest
    // of adding a line), so the horizontal range covers the widest line shown so far.
    int widest = widest_;
    for (int row = first; row <= last; ++row) {
        widest = std::max(widest, LineWidth(row));
    }
    if (widest > widest_) {
        widest_ = widest;
        // Not while painting: a new range can bring a scroll bar and a new viewport size.
        QMetaObject::invokeMethod(this, &LogView::updateGeometries, Qt::QueuedConnection);
    }
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        QStyleOptionViewItem option = base;
        option.rect = visualRect(index);
        if (selectionModel()->isSelected(index)) {
            option.state |= QStyle::State_Selected;
        }
        if (focused && index == current) {
            option.state |= QStyle::State_HasFocus;
        }
        // In the full colours whether or not the log has the focus, as a stock list draws
        // its lines in an active window (without the focus, the item view's option asks for
        // the dimmed inactive ones).
        if (option.state & QStyle::State_Enabled) {
            option.palette.setCurrentColorGroup(QPalette::Normal);
            if (isActiveWindow()) {
                option.state |= QStyle::State_Active;
            }
        }
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

// Both keys are caught before the base class sees them: its select-all does nothing in
// single-selection mode, and its copy takes the current item alone.
void LogView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::SelectAll) {
        SelectAllLines();
        event->accept();
        return;
    }
    if (event == QKeySequence::Copy) {
        CopySelectedLines();
        event->accept();
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

// Goes straight to the selection model, which the view's single-selection mode does not restrict,
// and passes one range for the whole log.
void LogView::SelectAllLines() {
    const int rows = Rows();
    if (rows == 0) {
        return;
    }
    // A click still selects one line; only this selects them all.
    selectionModel()->select(
        QItemSelection(model()->index(0, 0, rootIndex()), model()->index(rows - 1, 0, rootIndex())),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QString LogView::SelectedText() const {
    std::vector<std::pair<int, int>> ranges;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (range.parent() == rootIndex()) {
            ranges.emplace_back(range.top(), range.bottom());
        }
    }
    // Ranges can lie in the order they were selected; sorting them gives the text from top to
    // bottom as displayed.
    std::sort(ranges.begin(), ranges.end());
    QString text;
    for (const auto& [top, bottom] : ranges) {
        for (int row = top; row <= bottom; ++row) {
            text += model()->index(row, 0, rootIndex()).data(Qt::DisplayRole).toString();
            // Each line ends with a newline, the last one included.
            text += QLatin1Char('\n');
        }
    }
    return text;
}

void LogView::CopySelectedLines() {
    const QString text = SelectedText();
    // With nothing selected, the clipboard keeps what it held.
    if (!text.isEmpty()) {
        QGuiApplication::clipboard()->setText(text);
    }
}

void LogView::changeEvent(QEvent* event) {
    QAbstractItemView::changeEvent(event);
    // Either change makes the row height, margin and known widths stale, as when ChooseFont tries
    // one size after another on the form.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        Measure();
    }
}

} // namespace vistrelle
