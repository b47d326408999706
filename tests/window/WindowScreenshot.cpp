// Writes the README's picture of the window: the window as it starts, with fixed folders so
// the picture does not depend on who takes it. Run it on a real display server for the
// desktop's own font rendering (scripts/window-screenshot.sh starts one under Xvfb).
//
//   window_screenshot OUTPUT.png [PAGE]
//
// PAGE (1 to 3) brings that page of SSTab1 to the front first; the first is in front otherwise.

#include "FakeShell.h"
#include "desktop/ShellFolders.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [PAGE]\n", argv[0]);
        return 2;
    }
    vistrelle::test::FakeShell shell;
    shell.folders[vistrelle::kFolderPictures] = "/home/ada/Pictures";
    shell.folders[vistrelle::kFolderDesktop] = "/home/ada/Desktop";
    vistrelle::WindowServices services;
    services.shell = &shell;
    vistrelle::MainWindow window(services);
    if (argc == 3) {
        window.findChild<QTabWidget*>(QStringLiteral("SSTab1"))
            ->setCurrentIndex(std::atoi(argv[2]) - 1);
    }
    window.show();
    const QString output = QString::fromLocal8Bit(argv[1]);
    int status = 1;
    // Once the window has been laid out and painted.
    QTimer::singleShot(500, [&] {
        status = window.grab().save(output, "PNG") ? 0 : 1;
        QApplication::quit();
    });
    QApplication::exec();
    return status;
}
