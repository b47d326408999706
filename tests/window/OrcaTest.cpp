// The window as Orca, Debian's screen reader, speaks it: Orca itself runs on a real AT-SPI
// bus (tests/window/orca-speaking.py), every utterance is read from its debug log, and the
// keys of Orca's own commands are pressed on the X display (tests/window/press-keys.py) as a
// user presses them. What reaches the bus in finer detail, and fast, is ScreenReaderTest's.
//
// Runs only on a display with the accessibility bus (on-accessibility-bus.sh) where Orca is
// installed; elsewhere each test says why it is skipped.

#include "LogLines.h"
#include "WindowHarness.h"
#include "window/LogModel.h"
#include "window/LogView.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>

using namespace vistrelle;

namespace {

// Generous: Orca answers within a second on an idle machine, but shares two loaded cores here.
constexpr int kHeardWithinMs = 60000;

// Takes the window's events until `done` holds, or `ms` have passed; whether it holds. Unlike
// QTest::qWaitFor, which sleeps between rounds of events, every question Orca asks on the bus
// is answered at once: Orca asks several for each event it presents, and waits for each.
bool WaitUntil(const std::function<bool()>& done, int ms) {
    if (done()) {
        return true;
    }
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    check.start(20);
    limit.start(ms);
    loop.exec();
    return done();
}

// Orca as a process of its own, and everything it has spoken.
class Orca {
public:
    // Empty when Orca runs and hears the window's events; otherwise why it cannot. `broken`
    // tells an Orca that is there but does not work from one that cannot be had here.
    QString Start(bool& broken) {
        broken = false;
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            return QStringLiteral("no accessibility bus on the offscreen platform; the test runs "
                                  "on a display with the bus (window.OrcaTest.atspi)");
        }
        // Debian's Orca belongs to the system's own Python.
        const QString python =
            QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
        if (python.isEmpty()) {
            return QStringLiteral("/usr/bin/python3 is missing");
        }
        QProcess check;
        check.start(python, {QStringLiteral("-c"), QStringLiteral("import orca.orca_platform")});
        if (!check.waitForFinished(30000) || check.exitCode() != 0) {
            return QStringLiteral("Orca is missing (package orca)");
        }
        if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000)) {
            return QStringLiteral("Qt's bridge to AT-SPI did not switch on");
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Orca's settings and the desktop's stay in memory: nothing of the user's is changed.
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        // No speech server is started or reached: what Orca says goes to its log only.
        environment.insert(QStringLiteral("SPEECHD_CMD"), home_.filePath("no-speech-server"));
        environment.insert(QStringLiteral("SPEECHD_ADDRESS"),
                           QStringLiteral("unix_socket:") + home_.filePath("no-speech-socket"));
        process_ = std::make_unique<QProcess>();
        process_->setProcessEnvironment(environment);
        process_->setStandardErrorFile(home_.filePath("orca-errors.txt"));
        QObject::connect(process_.get(), &QProcess::readyReadStandardOutput, [this] { Read(); });
        process_->start(python,
                        {QStringLiteral(VISTRELLE_ORCA_SPEAKING), home_.filePath("preferences")});
        broken = true;
        if (!WaitToSay([](const QString& s) { return s == QLatin1String("Screen reader on."); })) {
            return QStringLiteral("Orca did not say it started: ") + Errors() + Tail();
        }
        // Qt sends only the kinds of event someone listens to, and learns of a new listener on
        // its own time: a probe's field takes the focus until Orca speaks it.
        QWidget probe;
        probe.setWindowTitle(QStringLiteral("Probe"));
        auto* field = new QLineEdit(&probe);
        field->setAccessibleName(QStringLiteral("probe field"));
        new QVBoxLayout(&probe);
        probe.layout()->addWidget(field);
        probe.show();
        probe.activateWindow();
        if (!QTest::qWaitForWindowActive(&probe)) {
            return QStringLiteral("the probe window did not become active");
        }
        auto* other = new QLineEdit(&probe);
        probe.layout()->addWidget(other);
        // Each try waits long enough for a loaded Orca to catch up, so tries do not pile up.
        bool heard = QTest::qWaitFor(
            [&] {
                (field->hasFocus() ? other : field)->setFocus();
                return WaitToSay(
                    [](const QString& s) { return s.contains(QLatin1String("probe field")); },
                    5000);
            },
            kHeardWithinMs);
        if (!heard) {
            return QStringLiteral("Orca spoke no focus of the probe's: ") + Tail();
        }
        broken = false;
        return QString();
    }

    ~Orca() {
        if (process_) {
            process_->terminate();
            if (!process_->waitForFinished(10000)) {
                process_->kill();
                process_->waitForFinished(10000);
            }
        }
    }

    void Forget() { spoken_.clear(); }
    const QStringList& Spoken() const { return spoken_; }

    // Waits (taking the window's events meanwhile: Orca's questions are answered on this
    // thread) until Orca speaks something `wanted` holds for.
    bool WaitToSay(const std::function<bool(const QString&)>& wanted, int ms = kHeardWithinMs) {
        return WaitUntil([&] { return std::any_of(spoken_.begin(), spoken_.end(), wanted); }, ms);
    }

    QString Errors() const {
        QFile errors(home_.filePath("orca-errors.txt"));
        return errors.open(QIODevice::ReadOnly) ? QString::fromUtf8(errors.readAll().right(2000))
                                                : QString();
    }

    // The last lines of Orca's log, to show why something was not spoken.
    QString Tail() const {
        return QStringLiteral("\nOrca's log ends:\n") +
               log_.mid(std::max<qsizetype>(0, log_.size() - 60)).join('\n');
    }

    // What Orca has said, for a failure's message.
    QString Said() const {
        return QStringLiteral("Orca said: ") + spoken_.join(QStringLiteral(" | "));
    }

private:
    void Read() {
        // "12:00:00.000000 - SPEECH OUTPUT: 'text'" and the voice after it.
        static const QRegularExpression speech(QStringLiteral(
            "^[0-9:.]+ - SPEECH OUTPUT: '(.*)'(?: voice=\\w+)? ?(?:\\[?\\{.*\\}\\]?)?$"));
        while (process_->canReadLine()) {
            const QString line = QString::fromUtf8(process_->readLine()).chopped(1);
            log_ << line;
            if (const auto match = speech.match(line); match.hasMatch()) {
                spoken_ << match.captured(1);
            }
        }
    }

    QTemporaryDir home_;
    std::unique_ptr<QProcess> process_;
    QStringList spoken_;
    QStringList log_;
};

Orca* orca = nullptr;
QString noOrca;
bool orcaBroken = false;

// Whether an utterance is `text`, with the full stop Orca puts after one ending in a letter
// or a digit.
std::function<bool(const QString&)> Is(const QString& text) {
    return [text](const QString& said) { return said == text || said == text + QLatin1Char('.'); };
}

// Presses `keys` (each as press-keys.py takes them) on the display; whether they were pressed.
bool PressKeys(const QStringList& keys) {
    QProcess press;
    press.setProcessChannelMode(QProcess::ForwardedChannels);
    press.start(QStringLiteral("/usr/bin/python3"),
                QStringList{QStringLiteral(VISTRELLE_PRESS_KEYS)} + keys);
    // Orca's questions about the key are answered on this thread meanwhile.
    const bool ended = WaitUntil([&] { return press.state() == QProcess::NotRunning; }, 60000);
    return ended && press.exitStatus() == QProcess::NormalExit && press.exitCode() == 0;
}

#define START_ORCA()                                                                               \
    do {                                                                                           \
        if (orcaBroken) {                                                                          \
            QFAIL(qPrintable(noOrca));                                                             \
        }                                                                                          \
        if (!noOrca.isEmpty()) {                                                                   \
            QSKIP(qPrintable(noOrca));                                                             \
        }                                                                                          \
        orca->Forget();                                                                            \
    } while (false)

void Show(QWidget* window) {
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

} // namespace

class OrcaTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        orca = new Orca;
        noOrca = orca->Start(orcaBroken);
    }
    void cleanupTestCase() { delete orca; }

    // The start, the progress while the run is held and the end, said while the focus stays
    // in a field; Orca's title-bar and status-bar commands answer with how far it has got.
    void aRunIsSpokenWhereverTheFocusIs() {
        START_ORCA();
        QTemporaryDir tmp;
        QDir(tmp.path()).mkpath(QStringLiteral("src"));
        for (const char* name : {"a.png", "b.png", "c.png"}) {
            QFile file(tmp.path() + "/src/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        test::WindowHarness h;
        h.announceEvery = std::chrono::milliseconds(0);
        Show(&h.Open());
        auto* field = h.window->findChild<QLineEdit*>(QStringLiteral("Text1"));
        field->setText(tmp.path() + "/src");
        h.window->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(tmp.path() + "/out");
        field->setFocus();
        QVERIFY2(orca->WaitToSay([&](const QString& s) { return s.startsWith(field->text()); }),
                 qPrintable(QStringLiteral("the field with the focus: ") + orca->Said()));
        orca->Forget();
        // Held before the second slide's page, so how far it got stays the same meanwhile.
        h.gate.HoldAt(2);
        QSignalSpy finished(h.window.get(), &MainWindow::runFinished);
        h.window->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        QVERIFY(h.gate.WaitUntilHeld());
        QVERIFY2(orca->WaitToSay(Is("1 of 3")), qPrintable("progress: " + orca->Said()));
        const QStringList said = orca->Spoken();
        const auto start = said.indexOf(QStringLiteral("Creating the slideshow."));
        QVERIFY2(start >= 0 && start < said.indexOf(QStringLiteral("1 of 3.")),
                 qPrintable(orca->Said()));

        // Orca+KP_Enter says the title; pressed twice, the status bar. The keys go to a field,
        // where a key Orca is slow to take from the window does nothing.
        QCOMPARE(QApplication::focusWidget(), field);
        orca->Forget();
        QVERIFY(PressKeys({"Insert+KP_Enter"}));
        QVERIFY2(orca->WaitToSay(Is("Vistrelle \u2014 1 of 3")),
                 qPrintable("title: " + orca->Said()));
        orca->Forget();
        QVERIFY(PressKeys({"Insert+KP_Enter", "Insert+KP_Enter"}));
        QVERIFY2(orca->WaitToSay(Is("1 of 3 statusbar")),
                 qPrintable("status bar: " + orca->Said()));

        orca->Forget();
        h.gate.Release();
        QVERIFY(finished.wait(kHeardWithinMs));
        QVERIFY2(orca->WaitToSay(Is("DONE!")), qPrintable("the end: " + orca->Said()));
        // The focus is where it was, and Orca said no other.
        for (const QString& said : orca->Spoken()) {
            QVERIFY2(!said.contains(QLatin1String("push button")) &&
                         !said.contains(QLatin1String(": text")),
                     qPrintable(orca->Said()));
        }
        QCOMPARE(QApplication::focusWidget(), field);
    }

    // Every text as it stands, to its last character, also a number of one or two digits.
    void aFieldIsSpokenWhole() {
        START_ORCA();
        test::WindowHarness h;
        Show(&h.Open());
        auto* other = h.window->findChild<QLineEdit*>(QStringLiteral("Text1"));
        auto* field = h.window->findChild<QLineEdit*>(QStringLiteral("Text2"));
        for (const char* typed : {"3", "12", "~/Pictures", "/home/ann/Desktop/Slidehsow"}) {
            const QString text = QString::fromUtf8(typed);
            field->setText(text);
            other->setFocus();
            QVERIFY2(orca->WaitToSay(Is(other->text())), qPrintable(orca->Said()));
            orca->Forget();
            field->setFocus();
            QVERIFY2(orca->WaitToSay(Is(text)), qPrintable(text + ": " + orca->Said()));
            orca->Forget();
        }
    }

    void aNewMediaSizeIsSpoken() {
        START_ORCA();
        test::WindowHarness h;
        Show(&h.Open());
        h.window->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
        auto* sizes = h.window->findChild<QComboBox*>(QStringLiteral("cmbMediaSize"));
        sizes->setFocus();
        QVERIFY2(orca->WaitToSay(Is("Media size combo box")), qPrintable(orca->Said()));
        orca->Forget();
        QVERIFY(PressKeys({"Down"}));
        QVERIFY2(orca->WaitToSay(Is("Half size")), qPrintable(orca->Said()));
        QCOMPARE(sizes->currentText(), QStringLiteral("Half size"));
    }

    // Tab into the log says its newest line; the first Down, the line below it.
    void theLogsLineIsSpokenOnTabAndDown() {
        START_ORCA();
        QWidget window;
        window.setWindowTitle(QStringLiteral("A log"));
        auto* before = new QPushButton(QStringLiteral("Before"), &window);
        auto* view = new LogView(&window);
        view->setAccessibleName(QStringLiteral("Log"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(view);
        LogModel model;
        std::vector<std::string> lines(1000, "a.png -> show0.html");
        lines[lines.size() - 2] = "Adding last slide...";
        lines.back() = "DONE!";
        test::Prepend(model, lines);
        view->setModel(&model);
        Show(&window);
        before->setFocus();
        QVERIFY2(orca->WaitToSay(Is("Before push button")), qPrintable(orca->Said()));
        orca->Forget();
        QVERIFY(PressKeys({"Tab"}));
        QVERIFY2(orca->WaitToSay(Is("DONE!")), qPrintable("Tab: " + orca->Said()));
        orca->Forget();
        QVERIFY(PressKeys({"Down"}));
        QVERIFY2(orca->WaitToSay(Is("Adding last slide...")), qPrintable("Down: " + orca->Said()));
    }
};

QTEST_MAIN(OrcaTest)
#include "OrcaTest.moc"
