/*
 * Looks up the user's pictures and desktop folders through Qt's standard locations and returns
 * them in native form, or an empty string for other numbers.
 */
#include "desktop/ShellFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace vistrelle {

std::string SpecialFolderPath(int folder) {
    QStandardPaths::StandardLocation location;
    switch (folder) {
    case kFolderPictures:
        location = QStandardPaths::PicturesLocation;
        break;
    case kFolderDesktop:
        location = QStandardPaths::DesktopLocation;
        break;
    default:
        return {};
    }
    QString path = QDir::toNativeSeparators(QStandardPaths::writableLocation(location));
    // The size check keeps a lone root: "/" stays, while "/a/" becomes "/a".
    while (path.size() > 1 && path.endsWith(QDir::separator())) {
        path.chop(1);
    }
    return path.toStdString();
}

} // namespace vistrelle
