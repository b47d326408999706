// The desktop as Qt reaches it: the XDG user folders, the folder dialog with its prompt, and
// opening a page as exactly the file it names.

#include "window/QtShellTools.h"

#include "desktop/ShellFolders.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace vistrelle;

// Checks QtShellTools against a real Qt application, with the parts a user or desktop would play
// filled in by the test. UrlCatcher stands where the desktop's file opener would be: while it is
// registered for "file" links it keeps the URLs it is handed, so a test can read back what
// OpenDocument asked for. The folder dialog blocks its caller, so the dialog tests first arm
// WhenDialogShows and then call BrowseForFolder; the armed action runs inside that call.
// Environment variables and the URL handler are shared by the whole process, so tests put them
// back.
class UrlCatcher : public QObject {
    Q_OBJECT
public slots:
    // QDesktopServices calls this by its name, "Open", so it has to stay a slot taking one QUrl,
    // and renaming it means changing the strings in the setUrlHandler calls too.
    void Open(const QUrl& url) { urls.push_back(url); }

public:
    std::vector<QUrl> urls;
};

class QtShellToolsTest : public QObject {
    Q_OBJECT

private:
    // Runs `act` on the folder dialog once it is up.
    static void WhenDialogShows(std::function<void(QFileDialog*)> act) {
        // Call this before the dialog opens: the timer is served by the dialog's own event loop,
        // while the test's code waits for the dialog to return.
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
            // With no modal widget up, or one that is not a file dialog, the cast gives null and
            // the next tick, 10 ms later, looks again.
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                // Stopped before `act`, so an event loop run by `act` cannot fire it a second
                // time. Deletion is deferred because this lambda belongs to the timer's connection
                // and is still running.
                timer->deleteLater();
                timer->stop();
                act(dialog);
            }
        });
        timer->start(10);
    }

private slots:
    void initTestCase() {
        // The widget dialog everywhere, so the test can reach it.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }

    void theUserFoldersComeFromTheXdgSettings() {
        QTemporaryDir home;
        const QString config = home.path() + "/config";
        QDir().mkpath(config);
        QDir().mkpath(home.path() + "/Bilder");
        QDir().mkpath(home.path() + "/Schreibtisch");
        QFile dirs(config + "/user-dirs.dirs");
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        // The desktop entry ends in a slash and the expected path below does not, so the test also
        // covers the trimming.
        dirs.write("XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch/\"\n");
        dirs.close();
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        QtShellTools shell;
        const std::string pictures = shell.GetSpecialFolder(kFolderPictures, 0, 0);
        const std::string desktop = shell.GetSpecialFolder(kFolderDesktop, 0, 0);
        const std::string unknown = shell.GetSpecialFolder(5, 0, 0);
        // Put back before the first comparison: a failed QCOMPARE returns from the function at
        // once and would leave later tests with the temporary HOME.
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
        QCOMPARE(QString::fromStdString(pictures), home.path() + "/Bilder");
        QCOMPARE(QString::fromStdString(desktop), home.path() + "/Schreibtisch");
        QCOMPARE(unknown, std::string());
    }

    void theFolderDialogShowsThePromptOverTheWindow() {
        QTemporaryDir tmp;
        QDir().mkpath(tmp.path() + "/Fotos 2024");
        QWidget owner;
        owner.show();
        QtShellTools shell;
        QString title;
        QWidget* parent = nullptr;
        WhenDialogShows([&](QFileDialog* dialog) {
            // Noted while the dialog is up, and compared only once BrowseForFolder has returned.
            title = dialog->windowTitle();
            parent = dialog->parentWidget();
            dialog->setDirectory(tmp.path());
            dialog->selectFile(tmp.path() + "/Fotos 2024");
            // QFileDialog declares accept() protected, while QDialog has it public; the call is
            // virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept(); // as the dialog's own button does
        });
        WindowHandle handle = owner.winId();
        const auto picked =
            shell.BrowseForFolder(handle, "Choose folder wehere graphics files are!", 17, 1, "");
        QCOMPARE(title, QStringLiteral("Choose folder wehere graphics files are!"));
        QCOMPARE(parent, &owner);
        QVERIFY(picked.has_value());
        QCOMPARE(QString::fromStdString(*picked), tmp.path() + "/Fotos 2024");
    }

    void aCancelledFolderDialogGivesNothing() {
        QtShellTools shell;
        WhenDialogShows([](QFileDialog* dialog) { dialog->reject(); });
        WindowHandle none = 0;
        QVERIFY(!shell.BrowseForFolder(none, "Choose", 17, 1, "").has_value());
    }

    void theFolderDialogOpensAtTheStartFolder() {
        QTemporaryDir tmp;
        QDir().mkpath(tmp.path() + "/Fotos zoë");
        QtShellTools shell;
        QString opened;
        WhenDialogShows([&](QFileDialog* dialog) {
            opened = dialog->directory().absolutePath();
            dialog->reject();
        });
        WindowHandle none = 0;
        const std::string start = tmp.path().toStdString() + "/Fotos zoë";
        QVERIFY(!shell.BrowseForFolder(none, "Choose", 17, 1, start).has_value());
        QCOMPARE(opened, tmp.path() + "/Fotos zoë");
    }

    void aPageIsOpenedAsTheFileItNames_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "/tmp/out/show0.html";
        QTest::newRow("spaces and letters beyond ASCII") << "/home/zoë/My Show/show00.html";
        // Read as URL text, this path would end at "/tmp/a", with the rest taken as a fragment; it
        // must come back whole from toLocalFile().
        QTest::newRow("fragment, query and percent signs") << "/tmp/a#b/c?d=1/100%/show0.html";
        QTest::newRow("looks like an option") << "/tmp/--help/show0.html";
    }

    void aPageIsOpenedAsTheFileItNames() {
        QFETCH(QString, path);
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
        QtShellTools shell;
        QVERIFY(shell.OpenDocument(path.toStdString(), 0, "", "", "", 1));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.urls.size(), std::size_t{1});
        const QUrl url = catcher.urls.front();
        QVERIFY(url.isLocalFile());
        QCOMPARE(url.toLocalFile(), path);
        QVERIFY(!url.hasFragment() && !url.hasQuery());
    }

    void aRelativePageIsOpenedFromTheCurrentFolder() {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
        QtShellTools shell;
        shell.OpenDocument("out/show0.html", 0, "", "", "", 1);
        // Unset while `catcher` still exists, as Qt would otherwise keep a pointer to a destroyed
        // object.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.urls.size(), std::size_t{1});
        QCOMPARE(catcher.urls.front().toLocalFile(),
                 QDir::current().absoluteFilePath("out/show0.html"));
    }
};

QTEST_MAIN(QtShellToolsTest)
#include "QtShellToolsTest.moc"
