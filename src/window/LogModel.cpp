#include "window/LogModel.h"

#include "window/Utf8Text.h"

#include <algorithm>
#include <climits>

namespace vistrelle {

namespace {

// Four blocks a frame keep up with a log of several megabytes a second.
constexpr std::size_t kBlocksPackedPerTake = 4;

} // namespace

LogModel::LogModel(QObject* parent) : QAbstractListModel(parent) {}

template <typename Lines> void LogModel::Add(const Lines& lines) {
    const std::size_t count = lines.size();
    // Rows are counted in int; lines past that could never be reached in the view.
    const std::size_t room = static_cast<std::size_t>(INT_MAX) - lines_.size();
    const std::size_t taken = std::min(count, room);
    if (taken == 0) {
        return;
    }
    beginInsertRows(QModelIndex(), 0, static_cast<int>(taken) - 1);
    for (std::size_t k = 0; k < taken; ++k) {
        lines_.Add(lines[k]);
    }
    endInsertRows();
}

void LogModel::PrependLines(const TextArena& lines) {
    Add(lines);
    // Once a frame: a few blocks of earlier lines are packed, however many came at once.
    lines_.PackWaiting(kBlocksPackedPerTake);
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

std::string_view LogModel::Utf8Line(int row) const {
    return lines_.Line(lines_.size() - 1 - static_cast<std::size_t>(row));
}

QString LogModel::Line(int row) const {
    // File names may hold bytes that are not UTF-8; they show as replacement characters.
    return FromUtf8(Utf8Line(row));
}

} // namespace vistrelle
