// The window as a screen reader hears it on a real AT-SPI bus: what arrives there, through
// Qt's own bridge, when a run starts, goes on and ends, when the focus enters a log of a
// million lines, when the media size changes, and which names the tab pages have. The
// reader is tests/window/atspi-reader.py, listening as a screen reader does.
//
// Runs only on a display with the accessibility bus (on-accessibility-bus.sh); elsewhere each
// test says why it is skipped.

#include "LogLines.h"
#include "WindowHarness.h"
#include "window/LogModel.h"
#include "window/LogView.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

using namespace vistrelle;

namespace {

// One line of the reader, split at its tabs.
using Said = QStringList;

// The reader as a process of its own, and everything it has said.
class Reader {
public:
    // Empty when the reader runs; otherwise why it cannot.
    QString Start() {
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            return QStringLiteral("no accessibility bus on the offscreen platform; the test runs "
                                  "on a display with the bus (window.ScreenReaderTest.atspi)");
        }
        // Debian's pyatspi belongs to the system's own Python.
        const QString python =
            QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
        if (python.isEmpty()) {
            return QStringLiteral("/usr/bin/python3 is missing");
        }
        QProcess check;
        check.start(python, {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
        if (!check.waitForFinished(30000) || check.exitCode() != 0) {
            return QStringLiteral("pyatspi is missing (package python3-pyatspi)");
        }
        if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000)) {
            return QStringLiteral("Qt's bridge to AT-SPI did not switch on");
        }
        process_ = std::make_unique<QProcess>();
        process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(process_.get(), &QProcess::readyReadStandardOutput, [this] { Read(); });
        process_->start(python, {QStringLiteral(VISTRELLE_ATSPI_READER)});
        if (!WaitFor([](const Said& s) { return s.value(0) == QLatin1String("ready"); })) {
            return QStringLiteral("the reader did not start");
        }
        // Qt sends only the kinds of event someone listens to, and learns of a new listener
        // on its own time: a probe is renamed until its renaming is heard.
        QWidget probe;
        probe.show();
        int n = 0;
        const bool heard = QTest::qWaitFor(
            [&] {
                probe.setAccessibleName(QStringLiteral("probe %1").arg(++n));
                QTest::qWait(50);
                return Heard(QStringLiteral("object:property-change:accessible-name"), QString())
                    .size();
            },
            20000);
        return heard ? QString() : QStringLiteral("no event of Qt's reached the reader");
    }

    ~Reader() {
        if (process_) {
            process_->closeWriteChannel();
            if (!process_->waitForFinished(5000)) {
                process_->kill();
                process_->waitForFinished(5000);
            }
        }
    }

    void Forget() { said_.clear(); }

    // Waits (taking the window's events meanwhile: the reader's questions are answered on
    // this thread) until the reader says something `wanted` holds for.
    bool WaitFor(const std::function<bool(const Said&)>& wanted, int ms = 20000) {
        return QTest::qWaitFor([&] { return std::any_of(said_.begin(), said_.end(), wanted); }, ms);
    }

    std::vector<Said> All(const std::function<bool(const Said&)>& wanted) const {
        std::vector<Said> found;
        std::copy_if(said_.begin(), said_.end(), std::back_inserter(found), wanted);
        return found;
    }

    // The events of `type` (from objects of `role`, when given) heard so far.
    std::vector<Said> Heard(const QString& type, const QString& role) const {
        return All([&](const Said& s) {
            return s.value(0) == QLatin1String("event") && s.value(1) == type &&
                   (role.isEmpty() || s.value(2) == role);
        });
    }

    // What the window's status object said, in order, as the text its events carry: a
    // reader asking for the object's name afterwards may already get the next one.
    QStringList Announcements() const {
        QStringList said;
        for (const Said& s :
             Heard(QStringLiteral("object:text-changed:insert"), QStringLiteral("status bar"))) {
            said << s.value(5);
        }
        return said;
    }

    // Every object of the window named `window`, as "ROLE NAME" lines.
    QStringList Tree(const QString& window) {
        said_.clear();
        process_->write(QStringLiteral("tree %1\n").arg(window).toUtf8());
        if (!WaitFor([](const Said& s) { return s.value(0) == QLatin1String("end"); })) {
            return {};
        }
        QStringList nodes;
        for (const Said& s : All([](const Said& s) { return s.value(0) == "node"; })) {
            nodes << s.value(2) + QLatin1Char(' ') + s.value(3);
        }
        return nodes;
    }

private:
    void Read() {
        while (process_->canReadLine()) {
            const QString line = QString::fromUtf8(process_->readLine()).chopped(1);
            said_.push_back(line.split(QLatin1Char('\t')));
        }
    }

    std::unique_ptr<QProcess> process_;
    std::vector<Said> said_;
};

// One reader for every test: it is the one screen reader of the session.
Reader* reader = nullptr;
QString noReader;

#define START_READER()                                                                             \
    do {                                                                                           \
        if (!noReader.isEmpty()) {                                                                 \
            QSKIP(qPrintable(noReader));                                                           \
        }                                                                                          \
        reader->Forget();                                                                          \
    } while (false)

void Show(QWidget* window) {
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

} // namespace

class ScreenReaderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        reader = new Reader;
        noReader = reader->Start();
    }
    void cleanupTestCase() { delete reader; }

    void aRunIsAnnouncedFromStartToDone() {
        START_READER();
        QTemporaryDir tmp;
        QDir(tmp.path()).mkpath(QStringLiteral("src"));
        for (const char* name : {"a.png", "b.png", "c.png"}) {
            QFile file(tmp.path() + "/src/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        test::WindowHarness h;
        h.announceEvery = std::chrono::milliseconds(0);
        Show(&h.Open());
        h.window->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(tmp.path() + "/src");
        h.window->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(tmp.path() + "/out");
        // Held before the second slide's page, long enough for a frame to say how far it got.
        h.gate.HoldAt(2);
        QSignalSpy finished(h.window.get(), &MainWindow::runFinished);
        h.window->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        QVERIFY(h.gate.WaitUntilHeld());
        QVERIFY(reader->WaitFor([](const Said& s) {
            return s.value(2) == "status bar" && s.value(5).endsWith(" of 3");
        }));
        h.gate.Release();
        QVERIFY(finished.wait(60000));
        QVERIFY(reader->WaitFor(
            [](const Said& s) { return s.value(2) == "status bar" && s.value(5) == "DONE!"; }));
        const QStringList said = reader->Announcements();
        QVERIFY2(said.size() >= 3, qPrintable(said.join(" | ")));
        QCOMPARE(said.first(), QStringLiteral("Creating the slideshow"));
        QCOMPARE(said.last(), QStringLiteral("DONE!"));
        for (qsizetype i = 1; i + 1 < said.size(); ++i) {
            QVERIFY2(QRegularExpression(QStringLiteral("^[0-3] of 3$")).match(said[i]).hasMatch(),
                     qPrintable(said.join(" | ")));
        }
        // Each announcement also shows a notification of the status bar's, named after it, the
        // event readers present wherever the focus is.
        QVERIFY(reader->WaitFor([](const Said& s) {
            return s.value(1) == "object:state-changed:showing" && s.value(2) == "notification" &&
                   s.value(3) == "DONE!" && s.value(4) == "1";
        }));
        QStringList shown;
        for (const Said& s : reader->All([](const Said& s) {
                 return s.value(1) == "object:state-changed:showing" &&
                        s.value(2) == "notification" && s.value(4) == "1";
             })) {
            shown << s.value(3);
        }
        QCOMPARE(shown.size(), said.size());
        QCOMPARE(shown.first(), QStringLiteral("Creating the slideshow"));
        QCOMPARE(shown.last(), QStringLiteral("DONE!"));
        QVERIFY(reader->WaitFor([](const Said& s) {
            return s.value(1) == "object:property-change:accessible-name" &&
                   s.value(2) == "status bar" && s.value(3) == "DONE!";
        }));
    }

    void aFailedRunIsAnnounced() {
        START_READER();
        QTemporaryDir tmp;
        QFile blocker(tmp.path() + "/file");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        test::WindowHarness h;
        Show(&h.Open());
        h.window->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(tmp.path());
        // The output folder would have to be made inside a file.
        h.window->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(tmp.path() + "/file/out");
        QSignalSpy finished(h.window.get(), &MainWindow::runFinished);
        h.window->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        QVERIFY(finished.wait(60000));
        QVERIFY(reader->WaitFor([](const Said& s) {
            return s.value(2) == "status bar" &&
                   s.value(5).startsWith("The output folder could not be created.");
        }));
        QVERIFY2(reader->Announcements().last().contains(tmp.path() + "/file/out"),
                 qPrintable(reader->Announcements().last()));
    }

    // Tab into a log of a million lines: the newest one is heard, with how many there are,
    // and the next line down is heard on its own.
    void theNewestOfAMillionLinesIsHeardOnTab() {
        START_READER();
        QWidget window;
        window.setWindowTitle(QStringLiteral("Log of a million"));
        auto* before = new QLineEdit(&window);
        auto* view = new LogView(&window);
        view->setAccessibleName(QStringLiteral("Log"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(view);
        LogModel model;
        std::vector<std::string> lines(1000000, "a.png -> show0.html");
        lines.back() = "DONE!";
        lines[lines.size() - 2] = "Adding last slide...";
        test::Prepend(model, lines);
        view->setModel(&model);
        Show(&window);
        before->setFocus();
        QVERIFY(reader->WaitFor([](const Said& s) { return s.value(0) == "focus"; }));
        reader->Forget();

        QElapsedTimer heard;
        heard.start();
        QTest::keyClick(before, Qt::Key_Tab);
        // The log itself may be heard first ("Log, table"), then the line the focus is on.
        auto onALine = [](const Said& s) {
            return s.value(0) == "focus" && s.value(1) == "table cell";
        };
        QVERIFY(reader->WaitFor(onALine));
        const qint64 sinceTab = heard.elapsed();
        const Said focus = reader->All(onALine).back();
        QCOMPARE(focus.value(2), QStringLiteral("DONE!"));
        QCOMPARE(focus.value(4), QStringLiteral("table"));
        QCOMPARE(focus.value(5), QStringLiteral("1000000"));
        // Measured, not asserted: a loaded machine is no fault of the window.
        qInfo("Tab into a million lines: heard after %lld ms, the reader's questions %s ms",
              sinceTab, qPrintable(focus.value(6)));

        reader->Forget();
        QTest::keyClick(view, Qt::Key_Down);
        QVERIFY(reader->WaitFor([](const Said& s) {
            return s.value(0) == "focus" && s.value(2) == "Adding last slide...";
        }));
    }

    void theMediaSizeIsReadAndItsChangesHeard() {
        START_READER();
        test::WindowHarness h;
        Show(&h.Open());
        h.window->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
        auto* sizes = h.window->findChild<QComboBox*>(QStringLiteral("cmbMediaSize"));
        sizes->setFocus();
        QVERIFY(reader->WaitFor(
            [](const Said& s) { return s.value(0) == "focus" && s.value(1) == "combo box"; }));
        const Said focus = reader->All([](const Said& s) { return s.value(0) == "focus"; }).back();
        QCOMPARE(focus.value(2), QStringLiteral("Media size"));
        QCOMPARE(focus.value(3), QStringLiteral("Default"));
        reader->Forget();
        // Sent straight to the list: a simulated key press on this platform leaves it as it is.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(sizes, &down);
        QCOMPARE(sizes->currentText(), QStringLiteral("Half size"));
        QVERIFY(reader->WaitFor([](const Said& s) {
            return s.value(1) == "object:text-changed:insert" && s.value(2) == "combo box" &&
                   s.value(5) == "Half size";
        }));
    }

    void theTabPagesAreNamedAfterTheirCaptions() {
        START_READER();
        test::WindowHarness h;
        Show(&h.Open());
        const QStringList tree = reader->Tree(h.window->windowTitle());
        QVERIFY(!tree.isEmpty());
        for (const char* caption : {"General Settings", "Size settings", "Design settings"}) {
            // The page itself, besides its tab.
            const QStringList named = tree.filter(QString::fromLatin1(caption));
            QVERIFY2(std::any_of(named.begin(), named.end(),
                                 [](const QString& node) { return !node.startsWith("page tab"); }),
                     qPrintable(tree.join(" | ")));
        }
    }
};

QTEST_MAIN(ScreenReaderTest)
#include "ScreenReaderTest.moc"
