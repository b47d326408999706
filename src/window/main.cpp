// The window's entry point. The program takes no arguments of its own and keeps no state
// between starts.

#include "util/Version.h"
#include "window/MainWindow.h"
#include "window/QtShellTools.h"

#include <QApplication>
#include <optional>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vistrelle"));
    QApplication::setApplicationVersion(QString::fromLatin1(vistrelle::kVersion));
    QApplication::setDesktopFileName(QStringLiteral("io.github.vistrelle.Vistrelle"));

    vistrelle::QtShellTools shell;
    bool looping = false;
    std::optional<int> endedEarly;
    vistrelle::WindowServices services;
    services.shell = &shell;
    // A failure while the window loads comes before there is an event loop to leave.
    services.endProgram = [&](int status) {
        if (looping) {
            QCoreApplication::exit(status);
        } else {
            endedEarly = status;
        }
    };

    vistrelle::MainWindow window(services);
    if (endedEarly) {
        return *endedEarly;
    }
    window.show();
    looping = true;
    return QApplication::exec();
}
