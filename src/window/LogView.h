#pragma once

#include <QAbstractItemView>

namespace vistrelle {

// A list box for a log that only grows: one line selected by a click at a time (Ctrl+A selects
// them all, Ctrl+C copies the selected ones as text), every line one row of the same height,
// scrolled by whole lines. Rows are placed by arithmetic, so adding lines and painting cost the
// same with a hundred lines as with a hundred thousand; only the visible rows are ever painted. The
// horizontal range follows the widest line shown so far.
class LogView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit LogView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void reset() override;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

    int RowHeight() const { return rowHeight_; }

    // The selected lines, top first, each followed by a line break: what Ctrl+C copies.
    QString SelectedText() const;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;

private:
    int Rows() const;
    int ContentWidth() const;
    int LineWidth(int row) const;
    void Measure();
    int VisibleRows() const;
    void SelectAllLines();
    void CopySelectedLines();
    // Tells a screen reader that the focus is on the current line.
    void TellCurrentLine();

    int rowHeight_ = 1;
    int textMargin_ = 0;
    int widest_ = 0;
};

} // namespace vistrelle
