#pragma once

#include "util/TextArena.h"
#include "window/PackedLines.h"

#include <QAbstractListModel>
#include <QString>
#include <string>
#include <vector>

namespace vistrelle {

// The lines of List1, newest first. Lines are kept in the order they came, and row r is the
// r-th newest, so adding lines at the top costs nothing for the lines already there. They are
// kept as the run wrote them, UTF-8, packed a few kilobytes at a time, and made into display
// text only when asked for: a million lines of a run take a few megabytes.
class LogModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit LogModel(QObject* parent = nullptr);

    // Adds `lines`, oldest first, above every line already there: the last one becomes row 0.
    void PrependLines(const TextArena& lines);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Row `row`'s text (0 is the newest).
    QString Line(int row) const;
    // The same line as the run wrote it; valid until the model is next asked for a line or
    // given new ones.
    std::string_view Utf8Line(int row) const;

private:
    template <typename Lines> void Add(const Lines& lines);

    PackedLines lines_;
};

} // namespace vistrelle
