/*
 * Answers accessibility queries about the log by translating between rows, which shift when lines
 * are added on top, and ages, which do not. LogAccessible is the table and creates a
 * LogLineAccessible the first time a row is asked for, keeping its id in lines_ under the line's
 * age. Each line object works its current row out again from the model's row count whenever it is
 * queried. Selection and focus are not stored here but read from the view and its selection model.
 */
#include "window/LogAccessible.h"

#include "window/LogView.h"

#include <QItemSelectionModel>
#include <QPointer>
#include <algorithm>

namespace vistrelle {

namespace {

// One log line: its text is the name, its place follows it down the list as lines come.
class LogLineAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    LogLineAccessible(LogView* view, int age) : view_(view), age_(age) {}

    // False once the view is gone or the model holds too few rows for this age. The methods that
    // use Index() check this first.
    bool isValid() const override { return view_ != nullptr && rowIndex() >= 0; }
    // A line has no QObject of its own, which is why the table registers it by id.
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(view_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && isValid() ? Index().data(Qt::DisplayRole).toString()
                                                   : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    // visualRect answers in viewport coordinates, while accessibility clients expect screen
    // coordinates.
    QRect rect() const override {
        if (!isValid()) {
            return QRect();
        }
        const QRect area = view_->visualRect(Index());
        return QRect(view_->viewport()->mapToGlobal(area.topLeft()), area.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.selected = isSelected();
        // The line counts as focused only while the view itself has the keyboard focus.
        state.focused = view_->hasFocus() && view_->currentIndex() == Index();
        const QRect area = view_->visualRect(Index());
        // A line scrolled out of the viewport still exists and can be selected; it is only marked
        // as not showing.
        state.offscreen = !view_->viewport()->rect().intersects(area);
        state.invisible = state.offscreen;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override {
        return isValid() && view_->selectionModel()->isSelected(Index());
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    // Age 0 among 5 rows is row 4; after 3 more lines it is row 7. An age the model does not reach
    // gives -1, which isValid() turns into an invalid interface.
    int rowIndex() const override {
        const int rows =
            view_ != nullptr && view_->model() != nullptr ? view_->model()->rowCount() : 0;
        return age_ < rows ? rows - 1 - age_ : -1;
    }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // Needs a live view with a model, so call it only when isValid() holds.
    QModelIndex Index() const { return view_->model()->index(rowIndex(), 0); }

    // Becomes null when the view is destroyed, so a line that a client still holds reports itself
    // invalid instead of using a dead pointer.
    QPointer<LogView> view_;
    int age_;
};

} // namespace

LogAccessible::LogAccessible(LogView* view) : QAccessibleWidget(view, QAccessible::Table) {}

// The lines belong to no QObject whose end would remove them, so the table deletes each one it
// registered.
LogAccessible::~LogAccessible() {
    for (const auto& [age, id] : lines_) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

LogView* LogAccessible::View() const {
    return static_cast<LogView*>(widget());
}

void* LogAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface) {
        return static_cast<QAccessibleTableInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

int LogAccessible::rowCount() const {
    return View()->model() != nullptr ? View()->model()->rowCount() : 0;
}

int LogAccessible::childCount() const {
    return rowCount();
}

// Turns the row into an age and reuses the interface kept for it. With 10 rows, row 0 has age 9;
// after one more line the same text is row 1, and 11 - 1 - 1 is 9 again, so the client gets the
// same object. Rows out of range and columns other than 0 give nullptr.
QAccessibleInterface* LogAccessible::cellAt(int row, int column) const {
    const int rows = rowCount();
    if (column != 0 || row < 0 || row >= rows) {
        return nullptr;
    }
    const int age = rows - 1 - row;
    auto known = lines_.find(age);
    if (known == lines_.end()) {
        auto* line = new LogLineAccessible(View(), age);
        // The registration hands the object over to Qt's cache, so the map keeps just the id to
        // look it up and delete it by.
        known = lines_.emplace(age, QAccessible::registerAccessibleInterface(line)).first;
    }
    return QAccessible::accessibleInterface(known->second);
}

QAccessibleInterface* LogAccessible::child(int index) const {
    return cellAt(index, 0);
}

// The const_cast is there because tableCellInterface() is not a const method. The parent check
// keeps a cell of some other table from being given a row here.
int LogAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const QAccessibleTableCellInterface* cell =
        child != nullptr ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
    return cell != nullptr && child->parent() == this ? cell->rowIndex() : -1;
}

// Takes screen coordinates. A point below the last line has no valid index and gives nullptr.
QAccessibleInterface* LogAccessible::childAt(int x, int y) const {
    const QPoint point = View()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = View()->indexAt(point);
    return index.isValid() ? cellAt(index.row(), 0) : nullptr;
}

QAccessibleInterface* LogAccessible::focusChild() const {
    const QModelIndex current = View()->currentIndex();
    return View()->hasFocus() && current.isValid() ? cellAt(current.row(), 0) : nullptr;
}

// Adds up range heights instead of visiting rows, so a selection of the whole log held as one
// range takes one step.
int LogAccessible::selectedRowCount() const {
    int count = 0;
    for (const QItemSelectionRange& range : View()->selectionModel()->selection()) {
        count += range.height();
    }
    return count;
}

int LogAccessible::selectedCellCount() const {
    return selectedRowCount();
}

QList<int> LogAccessible::selectedRows() const {
    QList<int> rows;
    for (const QItemSelectionRange& range : View()->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            rows.push_back(row);
        }
    }
    // The selection model keeps its ranges in no promised order; callers get the rows ascending.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Unlike the count, this makes an interface for each selected line that has none yet.
QList<QAccessibleInterface*> LogAccessible::selectedCells() const {
    QList<QAccessibleInterface*> cells;
    for (const int row : selectedRows()) {
        cells.push_back(cellAt(row, 0));
    }
    return cells;
}

bool LogAccessible::isRowSelected(int row) const {
    return row >= 0 && row < rowCount() &&
           View()->selectionModel()->isRowSelected(row, View()->rootIndex());
}

// Replaces the selection and also makes the row current, so the view's keyboard position moves
// along with it.
bool LogAccessible::selectRow(int row) {
    if (row < 0 || row >= rowCount()) {
        return false;
    }
    const QModelIndex index = View()->model()->index(row, 0);
    View()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    return true;
}

// Takes the row out of the selection but leaves the current line where it is. A row that is out of
// range or not selected gives false.
bool LogAccessible::unselectRow(int row) {
    if (!isRowSelected(row)) {
        return false;
    }
    View()->selectionModel()->select(View()->model()->index(row, 0), QItemSelectionModel::Deselect);
    return true;
}

} // namespace vistrelle
