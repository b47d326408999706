#include "window/LogModel.h"

namespace vistrelle {

LogModel::LogModel(QObject* parent) : QAbstractListModel(parent) {}

void LogModel::Prepend(const std::vector<std::string>& lines) {
    if (lines.empty()) {
        return;
    }
    beginInsertRows(QModelIndex(), 0, static_cast<int>(lines.size()) - 1);
    lines_.reserve(lines_.size() + lines.size());
    for (const std::string& line : lines) {
        // File names may hold bytes that are not UTF-8; they show as replacement characters.
        lines_.push_back(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    }
    endInsertRows();
}

int LogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant LogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole) {
        return QVariant();
    }
    return Line(index.row());
}

Qt::ItemFlags LogModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

const QString& LogModel::Line(int row) const {
    return lines_[lines_.size() - 1 - static_cast<std::size_t>(row)];
}

} // namespace vistrelle
