// The handlers that reach the desktop: Form_Load, the two "..." buttons and "START IT", with
// the exact arguments of every call, and what a failing desktop call does.

#include "WindowHarness.h"
#include "window/RunAnnouncer.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <tuple>

using namespace vistrelle;

namespace {

// The escaped quotes belong to the text, because the recorded call shows its text arguments in
// quotes. The spelling is compared letter for letter with what the window passes, so a reworded
// prompt has to change in both places.
const std::string kSourcePrompt = "\"Choose folder wehere graphics files are!\"";
const std::string kOutputPrompt = "\"Choose folder wehere you want the html slideshow to be!\"";

} // namespace

// Each test builds its own harness and keeps nothing in the class, so the tests can run alone or
// in any order. Only the private slots are run as tests; the helpers above them are plain methods
// for that reason.
class HandlersTest : public QObject {
    Q_OBJECT

private:
    // `name` must be the object name of a line edit in the window, since the result of the lookup
    // is used unchecked. The tests call this after h.Open().
    QString Text(test::WindowHarness& h, const char* name) {
        return h.window->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    }
    // The press and release are delivered before mouseClick returns, so a test can check the
    // handler's effects on the next line without waiting.
    void Click(test::WindowHarness& h, const char* name) {
        QTest::mouseClick(h.window->findChild<QPushButton*>(QString::fromLatin1(name)),
                          Qt::LeftButton);
    }

private slots:
    // Qt Test pairs this with the test by the "_data" suffix and runs the test once per row, so
    // the two names must change together.
    void formLoadFillsTheFolderFields_data() {
        QTest::addColumn<QString>("pictures");
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("text2");
        QTest::newRow("both found") << "/home/ann/Pictures"
                                    << "/home/ann/Desktop"
                                    << "/home/ann/Desktop/Slidehsow";
        QTest::newRow("folders that need not exist") << "/nowhere/Bilder"
                                                     << "/data/Desktop"
                                                     << "/data/Desktop/Slidehsow";
        // The subfolder is appended even to an unknown desktop: "" + "/Slidehsow" gives
        // "/Slidehsow", while Text1 stays empty.
        QTest::newRow("neither known") << ""
                                       << ""
                                       << "/Slidehsow";
        // The paths go from QString to std::string and back as UTF-8, so a conversion through a
        // narrower encoding would show up here.
        QTest::newRow("names beyond ASCII") << "/home/zoë/Bilder"
                                            << "/home/zoë/Schreibtisch"
                                            << "/home/zoë/Schreibtisch/Slidehsow";
    }

    void formLoadFillsTheFolderFields() {
        QFETCH(QString, pictures);
        QFETCH(QString, desktop);
        QFETCH(QString, text2);
        test::WindowHarness h;
        // The answers have to be in place before Open(), which is when the window asks for them.
        // Folder 39 ends up in Text1, and folder 16, with the subfolder added, in Text2.
        h.shell.folders[39] = pictures.toStdString();
        h.shell.folders[16] = desktop.toStdString();
        h.Open();
        QCOMPARE(Text(h, "Text1"), pictures);
        QCOMPARE(Text(h, "Text2"), text2);
        QCOMPARE(h.window->findChild<QComboBox*>(QStringLiteral("cmbMediaSize"))->currentIndex(),
                 0);
        // Comparing the whole list checks the order and that nothing else was called. The first
        // call passes 0 where the second passes the window's handle.
        QCOMPARE(h.shell.calls, (std::vector<std::string>{
                                    "GetSpecialFolder(39, 0, 0)",
                                    "GetSpecialFolder(16, " + h.Handle() + ", 0)",
                                }));
        QVERIFY(h.ending.empty());
        // What the run will read is what the fields show.
        QCOMPARE(h.window->Settings().Text(TextField::Text2), text2.toStdString());
        QCOMPARE(h.window->Settings().MediaSizeIndex(), 0);
    }

    void theFolderButtonsAskWithTheirPrompts() {
        test::WindowHarness h;
        h.Open();
        // Loading has already recorded its two GetSpecialFolder calls; left in, they would break
        // the comparison of the whole list below.
        h.shell.calls.clear();
        // The picks are handed out in order, one per dialog: the first goes to Command1's field,
        // the second to Command3's.
        h.shell.picks = {std::string("/media/camera/DCIM"), std::string("/srv/www/show")};
        // A pick replaces what was typed. The typed text names no existing folder, which is why
        // the first call below ends in an empty start folder.
        h.window->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText("typed by hand");
        Click(h, "Command1");
        Click(h, "Command3");
        QCOMPARE(Text(h, "Text1"), QStringLiteral("/media/camera/DCIM"));
        QCOMPARE(Text(h, "Text2"), QStringLiteral("/srv/www/show"));
        QCOMPARE(h.shell.calls,
                 (std::vector<std::string>{
                     "BrowseForFolder(" + h.Handle() + ", " + kSourcePrompt + ", 17, 1, \"\")",
                     "BrowseForFolder(" + h.Handle() + ", " + kOutputPrompt + ", 17, 1, \"\")",
                 }));
        QCOMPARE(h.window->Settings().Text(TextField::Text1), std::string("/media/camera/DCIM"));
    }

    // The dialog opens at the folder already in the field, when that folder exists.
    void theFolderDialogOpensAtTheFieldsFolder() {
        QTemporaryDir tmp;
        QDir(tmp.path()).mkpath(QStringLiteral("Fotos 2024"));
        // The temporary QFile creates the file and closes it again at the end of this statement.
        QFile(tmp.path() + "/a file").open(QIODevice::WriteOnly);
        const std::string folder = tmp.path().toStdString() + "/Fotos 2024";
        const struct {
            QString field;
            // The last argument expected in the call; empty when the field does not name an
            // existing folder.
            std::string start;
        } cases[] = {
            {QString::fromStdString(folder), folder},
            {QString::fromStdString("  " + folder + " "), folder}, // as the run reads it
            {tmp.path() + "/missing", ""},
            {tmp.path() + "/a file", ""},
            {QString(), ""},
            {QStringLiteral("   "), ""},
        };
        for (const auto& c : cases) {
            // Six field texts times two buttons make twelve windows, so a button that reads the
            // other's field or shows the other's prompt is caught.
            for (const auto& [button, field, prompt] :
                 {std::tuple{"Command1", "Text1", kSourcePrompt},
                  std::tuple{"Command3", "Text2", kOutputPrompt}}) {
                test::WindowHarness h;
                h.Open();
                // This has to follow Open(), because loading fills both fields itself.
                h.window->findChild<QLineEdit*>(QString::fromLatin1(field))->setText(c.field);
                h.shell.calls.clear();
                Click(h, button);
                QCOMPARE(h.shell.calls,
                         std::vector<std::string>{"BrowseForFolder(" + h.Handle() + ", " + prompt +
                                                  ", 17, 1, \"" + c.start + "\")"});
            }
        }
    }

    void aCancelledFolderDialogChangesNothing() {
        test::WindowHarness h;
        h.Open();
        h.shell.calls.clear();
        // A text other than the one loading puts there, so that a field left alone can be told
        // from one filled in again.
        h.window->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText("/my/own/choice");
        Click(h, "Command1"); // no pick: the dialog was cancelled
        Click(h, "Command3");
        QCOMPARE(Text(h, "Text1"), QStringLiteral("/home/ann/Pictures"));
        QCOMPARE(Text(h, "Text2"), QStringLiteral("/my/own/choice"));
        // Both dialogs were really asked for; without this, buttons that did nothing would pass
        // too.
        QCOMPARE(h.shell.calls.size(), std::size_t{2});
        QVERIFY(h.ending.empty());
    }

    // Nothing is opened, and the log and a screen reader say why, each time it is clicked.
    void startItWithNoPageSaysThereIsNoSlideshow() {
        test::WindowHarness h;
        h.Open();
        h.shell.calls.clear();
        const std::string said = "There is no slideshow yet: click \"Create slideshow\" first.";
        Click(h, "cmdStart");
        QCOMPARE(h.Lines(), std::vector<std::string>{said});
        QCOMPARE(h.window->findChild<RunAnnouncer*>()->Text(), QString::fromStdString(said));
        Click(h, "cmdStart");
        // The repeated message is logged again, not merged with the line before.
        QCOMPARE(h.Lines(), (std::vector<std::string>{said, said}));
        QVERIFY(h.shell.calls.empty());
        QVERIFY(h.ending.empty());
    }

    void startItOpensTheTagEveryTime() {
        test::WindowHarness h;
        h.Open();
        h.shell.calls.clear();
        // Passed on as it stands: spaces, "#" and letters beyond ASCII included.
        const QString page = QStringLiteral("/home/zoë/Desktop/Slidehsow #2/show0.html");
        // The button's "Tag" property holds the page to open; setting it here takes the place of
        // creating a slideshow.
        h.window->Controls().cmdStart->setProperty("Tag", page);
        Click(h, "cmdStart");
        Click(h, "cmdStart");
        const std::string call =
            "OpenDocument(\"" + page.toStdString() + "\", " + h.Handle() + ", \"\", \"\", \"\", 1)";
        // Opening does not use up the tag: the second click makes the same call again.
        QCOMPARE(h.shell.calls, (std::vector<std::string>{call, call}));
    }

    void aFailingDesktopCallIsShownThenEndsTheProgram_data() {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("button"); // empty: the failure comes while loading
        QTest::addColumn<QString>("text1");
        QTest::addColumn<QString>("text2");
        // -1 means that no entry is selected yet, which is how the box stands when loading stops
        // early.
        QTest::addColumn<int>("mediaSize");
        QTest::addColumn<QString>("message");
        const QString error = QStringLiteral("\n\nError 5: Access is denied.");
        const QString closing = QStringLiteral("\n\nVistrelle will now close.");
        const QString folders =
            "Your pictures and desktop folders could not be found." + error + closing;
        const QString dialog = "The folder dialog could not be shown." + error + closing;
        // Only this message names a path, and it stands between the error and the closing line.
        const QString opening =
            "The slideshow could not be opened." + error + "\nPath: \"/tmp/show0.html\"" + closing;
        // A handler stops at the failing step: what comes after it in the handler is not done.
        QTest::newRow("pictures folder") << "GetSpecialFolder(39)"
                                         << ""
                                         << ""
                                         << "" << -1 << folders;
        // The number in the name picks the second of the two folder calls. Text1 is already filled
        // by then, while Text2 and the media size are still untouched.
        QTest::newRow("desktop folder") << "GetSpecialFolder(16)"
                                        << ""
                                        << "/home/ann/Pictures"
                                        << "" << -1 << folders;
        QTest::newRow("source folder dialog") << "BrowseForFolder"
                                              << "Command1"
                                              << "/home/ann/Pictures"
                                              << "/home/ann/Desktop/Slidehsow" << 0 << dialog;
        QTest::newRow("output folder dialog") << "BrowseForFolder"
                                              << "Command3"
                                              << "/home/ann/Pictures"
                                              << "/home/ann/Desktop/Slidehsow" << 0 << dialog;
        QTest::newRow("opening the page") << "OpenDocument"
                                          << "cmdStart"
                                          << "/home/ann/Pictures"
                                          << "/home/ann/Desktop/Slidehsow" << 0 << opening;
    }

    void aFailingDesktopCallIsShownThenEndsTheProgram() {
        QFETCH(QString, failing);
        QFETCH(QString, button);
        QFETCH(QString, text1);
        QFETCH(QString, text2);
        QFETCH(int, mediaSize);
        QFETCH(QString, message);
        test::WindowHarness h;
        // A loading failure must be armed before Open(). For a button it is armed only after a
        // load that ended nothing, so the message can come only from the click.
        if (button.isEmpty()) {
            h.shell.failing = failing.toStdString();
        }
        h.Open();
        if (!button.isEmpty()) {
            QVERIFY(h.ending.empty());
            h.shell.failing = failing.toStdString();
            // Needed by the cmdStart row: without a tag the click would only log that there is no
            // slideshow and never reach OpenDocument.
            h.window->Controls().cmdStart->setProperty("Tag", QStringLiteral("/tmp/show0.html"));
            Click(h, button.toLatin1().constData());
        }
        // The message comes before the exit. The harness records the exit instead of leaving the
        // process, so the fields can still be read below to see how far the handler got.
        QCOMPARE(h.ending,
                 (std::vector<std::string>{"message: " + message.toStdString(), "exit 1"}));
        QCOMPARE(Text(h, "Text1"), text1);
        QCOMPARE(Text(h, "Text2"), text2);
        QCOMPARE(h.window->findChild<QComboBox*>(QStringLiteral("cmbMediaSize"))->currentIndex(),
                 mediaSize);
    }
};

// Supplies main() with a QApplication. The moc include after it is needed because a Q_OBJECT class
// declared in a .cpp file has no header to carry its meta-object code.
QTEST_MAIN(HandlersTest)
#include "HandlersTest.moc"
