#pragma once

#include <QAccessibleWidget>
#include <unordered_map>

namespace vistrelle {

class LogView;

// List1 as assistive technology sees it: a table of one column whose rows are the log lines,
// newest first, read through the view's model only. A table rather than a list: screen
// readers count a list's items by fetching every one of them (minutes at a million lines),
// while a table tells its number of rows in one answer. A line keeps its interface while newer
// lines come above it, since lines are never removed and so are known by their age (0 the oldest);
// only the lines a reader has asked for get an interface.
class LogAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit LogAccessible(LogView* view);
    ~LogAccessible() override;

    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int) const override { return QString(); }
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override { return 1; }
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    LogView* View() const;

    mutable std::unordered_map<int, QAccessible::Id> lines_;
};

} // namespace vistrelle
