#pragma once

#include <QAbstractListModel>
#include <QString>
#include <string>
#include <vector>

namespace vistrelle {

// The lines of List1, newest first. Lines are kept in the order they came, and row r is the
// r-th newest, so adding lines at the top costs nothing for the lines already there.
class LogModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit LogModel(QObject* parent = nullptr);

    // Adds `lines`, oldest first, above every line already there: the last one becomes row 0.
    void Prepend(const std::vector<std::string>& lines);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Row `row`'s text (0 is the newest).
    const QString& Line(int row) const;

private:
    std::vector<QString> lines_;
};

} // namespace vistrelle
