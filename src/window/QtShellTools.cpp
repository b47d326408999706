#include "window/QtShellTools.h"

#include "desktop/ShellFolders.h"
#include "window/Utf8Text.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

namespace vistrelle {

std::string QtShellTools::GetSpecialFolder(int folder, WindowHandle, int) {
    return SpecialFolderPath(folder);
}

std::optional<std::string> QtShellTools::BrowseForFolder(WindowHandle& owner,
                                                         const std::string& prompt, int, int,
                                                         const std::string& startFolder) {
    // Qt's dialog always lists folders only, has a field for typing a path in and can reach
    // the whole file system, which is what the flags ask for.
    QWidget* parent = owner != 0 ? QWidget::find(static_cast<WId>(owner)) : nullptr;
    const QString start = FromUtf8(startFolder);
    const QString folder = QFileDialog::getExistingDirectory(parent, FromUtf8(prompt), start,
                                                             QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return ToUtf8(QDir::toNativeSeparators(folder));
}

bool QtShellTools::OpenDocument(const std::string& document, WindowHandle, const std::string&,
                                const std::string&, const std::string&, int) {
    // A file URL, so nothing in the path is read as anything but the path (no "#" fragment,
    // no "?" query, no option or command of the opener).
    // A relative path means the folder the program runs in, where the run wrote it.
    const QString path = FromUtf8(document);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace vistrelle
