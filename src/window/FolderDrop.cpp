/*
 * Lets a line edit accept a drop that comes down to one local folder. The filter puts the same
 * question to DroppedFolder while the drag hovers and again at the drop, so the cursor's answer
 * matches what a drop would do. Only the drop changes the field.
 */
#include "window/FolderDrop.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

namespace vistrelle {

namespace {

std::optional<QString> FolderOf(const QUrl& url) {
    if (!url.isLocalFile()) {
        return std::nullopt;
    }
    const QFileInfo dropped(url.toLocalFile());
    if (!dropped.exists()) {
        return std::nullopt;
    }
    // The folder /a/b and the file /a/b/x.jpg both give /a/b, so the caller can compare results as
    // plain text.
    const QString folder = dropped.isDir() ? dropped.absoluteFilePath() : dropped.absolutePath();
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

class FolderDropFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Qt's drag enter and drag move events both derive from QDropEvent, so one cast serves
            // the two.
            auto* drag = static_cast<QDropEvent*>(event);
            if (DroppedFolder(*drag->mimeData())) {
                drag->acceptProposedAction();
            } else {
                drag->ignore();
            }
            // Returning true keeps the event from the line edit, whose own handling would
            // otherwise answer it again.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (const auto folder = DroppedFolder(*drop->mimeData())) {
                // The cast holds because TakeFolderDrops, which installs this filter, takes only a
                // QLineEdit.
                static_cast<QLineEdit*>(watched)->setText(*folder);
                drop->acceptProposedAction();
            } else {
                drop->ignore();
            }
            return true;
        }
        default:
            return false;
        }
    }
};

} // namespace

std::optional<QString> DroppedFolder(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    if (urls.isEmpty()) {
        return std::nullopt;
    }
    std::optional<QString> shared;
    for (const QUrl& url : urls) {
        const auto folder = FolderOf(url);
        // One unusable item or one differing folder refuses the whole drop; no part of it is
        // taken.
        if (!folder || (shared && *shared != *folder)) {
            return std::nullopt;
        }
        shared = folder;
    }
    return shared;
}

void TakeFolderDrops(QLineEdit* field) {
    field->setAcceptDrops(true);
    // The field is the filter's parent and deletes it along with itself.
    field->installEventFilter(new FolderDropFilter(field));
}

} // namespace vistrelle
