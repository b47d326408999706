// The window as a screen reader reads it through QAccessible: every field and button named,
// the media size list named after its label with its entry as value and text, the tab pages
// named after their tabs, tooltips on the "..." buttons, and List1 a table whose rows are the
// log lines, with one notice per batch of new lines. What reaches a reader over AT-SPI is
// ScreenReaderTest's.

#include "LogLines.h"
#include "WindowHarness.h"
#include "util/Settings.h"
#include "window/LogModel.h"
#include "window/LogView.h"
#include "window/RunAnnouncer.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

using namespace vistrelle;

namespace {

// The notices of new lines that reached assistive technology, as (first row, last row).
std::vector<std::pair<int, int>> insertedRows;

// The text changes told, as "old -> new".
QStringList textChanges;

void RecordUpdate(QAccessibleEvent* event) {
    if (event->type() == QAccessible::TextUpdated) {
        auto* change = static_cast<QAccessibleTextUpdateEvent*>(event);
        textChanges << change->textRemoved() + QStringLiteral(" -> ") + change->textInserted();
    }
    if (event->type() == QAccessible::TextInserted) {
        auto* change = static_cast<QAccessibleTextInsertEvent*>(event);
        textChanges << QStringLiteral("+%1 at %2")
                           .arg(change->textInserted())
                           .arg(change->changePosition());
    }
    if (event->type() == QAccessible::TextRemoved) {
        auto* change = static_cast<QAccessibleTextRemoveEvent*>(event);
        textChanges
            << QStringLiteral("-%1 at %2").arg(change->textRemoved()).arg(change->changePosition());
    }
    if (event->type() == QAccessible::TableModelChanged) {
        auto* change = static_cast<QAccessibleTableModelChangeEvent*>(event);
        if (change->modelChangeType() == QAccessibleTableModelChangeEvent::RowsInserted) {
            insertedRows.emplace_back(change->firstRow(), change->lastRow());
        }
    }
}

// Whether assistive technology listens; a bridge to a real accessibility bus switches itself
// on once it has connected.
bool WaitUntilActive() {
    // The offscreen platform is asked once, without waiting. Elsewhere the connection is made
    // while events are processed, which qWaitFor does for up to 10 seconds; the state is then read
    // again for the answer.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        (void)QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000);
    }
    return QAccessible::isActive();
}

// Qt owns the interface and keeps it for later queries, so callers must not delete it. A null
// object, such as a child that was not found, gives null.
QAccessibleInterface* Of(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

QString Name(QAccessibleInterface* iface) {
    return iface != nullptr ? iface->text(QAccessible::Name) : QStringLiteral("(none)");
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QAccessible::installUpdateHandler(&RecordUpdate); }

    void everyFieldAndButtonHasAName() {
        test::WindowHarness h;
        h.Open().show();
        struct Expected {
            const char* control;
            QAccessible::Role role;
            const char* name;
            const char* valueOrCaption;
        };
        const Expected table[] = {
            {"Text1", QAccessible::EditableText, "File location:", "/home/ann/Pictures"},
            {"Text2", QAccessible::EditableText, "Output dir:", "/home/ann/Desktop/Slidehsow"},
            {"txtTransitionDuration", QAccessible::EditableText,
             "Use transition effects with a duration of", "3"},
            {"txtRotationDuration", QAccessible::EditableText,
             "Automatically switch to next image after", "12"},
            {"txtBGColor", QAccessible::EditableText, "Background color", "FFFFFF"},
            {"txtBorderSize", QAccessible::EditableText, "Border size", "0"},
            {"txtMaxSize", QAccessible::EditableText, "Max. size (pixels)", "2560"},
            {"cmbMediaSize", QAccessible::ComboBox, "Media size", "Default"},
            {"Command1", QAccessible::Button, "Choose the media folder", "..."},
            {"Command3", QAccessible::Button, "Choose the output folder", "..."},
            {"Command2", QAccessible::Button, "Create slideshow", "Create slideshow"},
            {"cmdStart", QAccessible::Button, "START IT", "START IT"},
            {"List1", QAccessible::Table, "Log", ""},
        };
        for (const Expected& e : table) {
            QWidget* widget = h.window->findChild<QWidget*>(QString::fromLatin1(e.control));
            QAccessibleInterface* iface = Of(widget);
            QVERIFY2(iface != nullptr, e.control);
            QCOMPARE(iface->role(), e.role);
            QCOMPARE(Name(iface), QString::fromUtf8(e.name));
            if (auto* button = qobject_cast<QPushButton*>(widget)) {
                QCOMPARE(button->text(), QString::fromUtf8(e.valueOrCaption)); // caption kept
            } else if (e.role != QAccessible::Table) {
                QCOMPARE(iface->text(QAccessible::Value), QString::fromUtf8(e.valueOrCaption));
            }
        }
        // The list's name stays its label's when another entry is chosen; the value follows.
        auto* sizes = h.window->findChild<QComboBox*>(QStringLiteral("cmbMediaSize"));
        sizes->setCurrentIndex(3);
        QCOMPARE(Name(Of(sizes)), QStringLiteral("Media size"));
        QCOMPARE(Of(sizes)->text(QAccessible::Value), QStringLiteral("Full screen"));
        QAccessibleTextInterface* text = Of(sizes)->textInterface();
        QVERIFY(text != nullptr);
        QCOMPARE(text->text(0, -1), QStringLiteral("Full screen"));
        QCOMPARE(text->characterCount(), 11);
        QCOMPARE(text->text(5, 11), QStringLiteral("screen"));
        QCOMPARE(text->text(5, 99), QStringLiteral("screen"));
        // Two buttons with one caption can be told apart.
        QVERIFY(Name(Of(h.window->findChild<QWidget*>(QStringLiteral("Command1")))) !=
                Name(Of(h.window->findChild<QWidget*>(QStringLiteral("Command3")))));
    }

    // A reader finds the text to say by joining the runs of its attributes, as Orca does:
    // from each run's end (or one past the offset asked) to the next. Each run of a field, of
    // the list and of what a run says reaches the end of the text, so nothing is left out.
    void everyTextIsReadWholeThroughItsAttributes() {
        test::WindowHarness h;
        h.Open().show();
        QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
        auto* announcer = h.window->findChild<RunAnnouncer*>();
        announcer->Announce(QStringLiteral("12,000 of 100,000"));
        QList<QObject*> texts;
        for (QLineEdit* field : h.window->findChildren<QLineEdit*>()) {
            texts << field;
        }
        QCOMPARE(texts.size(), static_cast<qsizetype>(std::size(kTextFields)));
        texts << h.window->findChild<QComboBox*>(QStringLiteral("cmbMediaSize")) << announcer
              << const_cast<RunNotice*>(announcer->Showing());
        for (const char* typed : {"3", "12", "~/Pictures", "Slidehsow"}) {
            h.window->findChild<QLineEdit*>(QStringLiteral("txtBorderSize"))
                ->setText(QString::fromLatin1(typed));
            for (QObject* object : texts) {
                QAccessibleTextInterface* text = Of(object)->textInterface();
                QVERIFY2(text != nullptr, qPrintable(object->objectName()));
                const int count = text->characterCount();
                QVERIFY2(count > 0, qPrintable(object->objectName()));
                int joinedEnd = 0;
                for (int offset = 0; offset < count;) {
                    int start = -1;
                    int end = -1;
                    text->attributes(offset, &start, &end);
                    QVERIFY2(start <= offset && end > offset, qPrintable(object->objectName()));
                    joinedEnd = end;
                    offset = std::max(end, offset + 1);
                }
                QCOMPARE(text->text(0, joinedEnd), text->text(0, count));
            }
        }
    }

    // A run's progress is said every few seconds, and only when it has moved.
    void progressIsSaidEveryFewSeconds() {
        using namespace std::chrono_literals;
        AnnouncementPace pace(5s);
        const AnnouncementPace::Clock::time_point start{};
        pace.Start(start);
        struct Step {
            std::chrono::milliseconds at;
            std::size_t slide, count;
            const char* said; // nullptr: nothing
            // Web-ready files finished of those to make, and the clip's percentage.
            std::size_t converted = 0, convertCount = 0;
            int clipPercent = -1;
        };
        const Step steps[] = {
            {0ms, 0, 0, nullptr},
            {1s, 10, 100, nullptr},
            {4999ms, 10, 100, nullptr},
            {5s, 10, 100, "10 of 100"},
            {6s, 20, 100, nullptr},
            {10s, 20, 100, "20 of 100"},
            {15s, 20, 100, nullptr},
            {16s, 12000, 100000, "12,000 of 100,000"},
            {17s, 13000, 100000, nullptr},
            {21s, 13000, 100000, "13,000 of 100,000"},
            // A long conversion, with no page written meanwhile, is heard moving.
            {26s, 13000, 100000, "13,000 of 100,000, converting 2 of 5 (clip 10%)", 2, 5, 10},
            {31s, 13000, 100000, "13,000 of 100,000, converting 2 of 5 (clip 55%)", 2, 5, 55},
            {36s, 13000, 100000, nullptr, 2, 5, 55},
        };
        for (const Step& step : steps) {
            RunProgress progress;
            progress.slide = step.slide;
            progress.count = step.count;
            progress.converted = step.converted;
            progress.convertCount = step.convertCount;
            progress.clipPercent = step.clipPercent;
            const auto said = pace.Next(start + step.at, progress);
            QCOMPARE(QString::fromStdString(said.value_or("(nothing)")),
                     step.said ? QString::fromLatin1(step.said) : QStringLiteral("(nothing)"));
        }
        // A new run starts its interval anew.
        pace.Start(start + 40s);
        RunProgress progress;
        progress.slide = 1;
        progress.count = 2;
        QVERIFY(!pace.Next(start + 44s, progress));
        QCOMPARE(pace.Next(start + 45s, progress).value_or(""), "1 of 2");
    }

    // What the status object says last: "DONE!" after a run, the failure after a failed one.
    void aRunEndsWithItsOutcomeSaid() {
        QTemporaryDir tmp;
        QDir(tmp.path()).mkpath(QStringLiteral("src"));
        QFile blocker(tmp.path() + "/file");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        for (const QString& output : {tmp.path() + "/out", tmp.path() + "/file/out"}) {
            test::WindowHarness h;
            h.Open().show();
            auto* announcer = h.window->findChild<RunAnnouncer*>();
            QVERIFY(announcer != nullptr);
            QCOMPARE(announcer->size(), QSize(0, 0));
            QCOMPARE(Of(announcer)->role(), QAccessible::StatusBar);
            h.window->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(tmp.path() + "/src");
            h.window->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(output);
            QSignalSpy finished(h.window.get(), &MainWindow::runFinished);
            h.window->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
            QCOMPARE(announcer->Text(), QStringLiteral("Creating the slideshow"));
            QVERIFY(finished.wait(60000));
            const QString said = announcer->Text();
            QCOMPARE(Name(Of(announcer)), said);
            QCOMPARE(Of(announcer)->textInterface()->text(0, -1), said);
            // Said once more by the notification that shows it.
            auto* notice = const_cast<RunNotice*>(announcer->Showing());
            QVERIFY(notice != nullptr && notice->isVisible());
            QCOMPARE(Of(notice)->role(), QAccessible::Notification);
            QCOMPARE(Name(Of(notice)), said);
            if (output.endsWith("file/out")) {
                QVERIFY2(said.startsWith("The output folder could not be created.\n\nError "),
                         qPrintable(said));
                QVERIFY2(said.endsWith("Path: \"" + output + "\""), qPrintable(said));
            } else {
                QCOMPARE(said, QStringLiteral("DONE!"));
            }
        }
    }

    void theFolderButtonsSayWhatTheyDoOnHover() {
        test::WindowHarness h;
        h.Open().show();
        QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
        for (const auto& [name, tip] : {std::pair{"Command1", "Choose the media folder"},
                                        std::pair{"Command3", "Choose the output folder"}}) {
            auto* button = h.window->findChild<QPushButton*>(QString::fromLatin1(name));
            QCOMPARE(button->toolTip(), QString::fromLatin1(tip));
            QCOMPARE(button->toolTip(), Name(Of(button)));
            // Qt sends this event when the pointer has rested on a widget. Sending it directly
            // does without a real pointer and the delay.
            QHelpEvent hover(QEvent::ToolTip, button->rect().center(),
                             button->mapToGlobal(button->rect().center()));
            QApplication::sendEvent(button, &hover);
            QTRY_COMPARE(QToolTip::text(), QString::fromLatin1(tip));
            QToolTip::hideText();
        }
    }

    void theTabPagesAreNamedAfterTheirCaptions() {
        test::WindowHarness h;
        auto* tabs = h.Open().findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        const QStringList captions{"General Settings", "Size settings", "Design settings"};
        // Pages behind the current tab need their names too.
        for (int page = 0; page < 3; ++page) {
            QCOMPARE(Name(Of(tabs->widget(page))), captions[page]);
        }
    }

    // Every change of the chosen entry is told as a change of the list's text.
    void aNewMediaSizeIsToldAsNewText() {
        if (!WaitUntilActive()) {
            QSKIP("No assistive technology listens on this platform (offscreen); the test runs "
                  "again on a display with the accessibility bus");
        }
        test::WindowHarness h;
        auto* sizes = h.Open().findChild<QComboBox*>(QStringLiteral("cmbMediaSize"));
        textChanges.clear();
        sizes->setCurrentIndex(2);
        sizes->setCurrentIndex(7);
        // The new entry first, then the old one out from behind it.
        QCOMPARE(textChanges, (QStringList{"+Double Size at 0", "-Default at 11",
                                           "+1/2 screen at 0", "-Double Size at 10"}));
    }

    void theLogIsATableWhoseRowsAreItsLines() {
        LogModel model;
        LogView view;
        view.setModel(&model);
        view.resize(400, 69);
        view.show();
        // The lines are given in the order they were logged and each goes on top, so the last one,
        // "DONE!", is row 0.
        test::Prepend(model, {"Found 2 files.", "a.png -> show0.html", "DONE!"});
        QAccessibleInterface* list = Of(&view);
        QCOMPARE(list->role(), QAccessible::Table);
        // With one column there is one child per line, and child numbers equal row numbers.
        QCOMPARE(list->childCount(), 3);
        QAccessibleTableInterface* table = list->tableInterface();
        QVERIFY(table != nullptr);
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->columnCount(), 1);
        const QStringList expected{"DONE!", "a.png -> show0.html", "Found 2 files."};
        for (int row = 0; row < 3; ++row) {
            QAccessibleInterface* line = list->child(row);
            QCOMPARE(Name(line), expected[row]);
            QCOMPARE(line->role(), QAccessible::Cell);
            // Parent, index and cell must lead back to the same object, since a reader moves
            // through the table in each of these ways.
            QCOMPARE(line->parent(), list);
            QCOMPARE(list->indexOfChild(line), row);
            QCOMPARE(table->cellAt(row, 0), line);
        }
        // One past the last row gives null, not a cell without a line.
        QCOMPARE(list->child(3), nullptr);

        // A line keeps its interface and its text as newer lines come above it.
        QAccessibleInterface* done = list->child(0);
        test::Prepend(model, {"Searching files in /x ..."});
        QCOMPARE(list->childCount(), 4);
        QCOMPARE(Name(list->child(0)), QStringLiteral("Searching files in /x ..."));
        // The pointers are compared: the interface belongs to the line and not to the row. A
        // reader that holds "DONE!" still has it after the line has moved from row 0 to row 1.
        QCOMPARE(list->child(1), done);
        QCOMPARE(Name(done), QStringLiteral("DONE!"));
        QCOMPARE(done->tableCellInterface()->rowIndex(), 1);
        QCOMPARE(list->indexOfChild(done), 1);

        // Selection and focus as the view has them.
        view.setFocus();
        view.setCurrentIndex(model.index(1, 0));
        // The selection was made through the view and is read here through the interfaces.
        QVERIFY(done->state().selected);
        QVERIFY(!list->child(0)->state().selected);
        QCOMPARE(table->selectedRows(), QList<int>{1});
        // The other direction: selecting through the table moves the view's current line.
        QVERIFY(table->selectRow(2));
        QCOMPARE(view.currentIndex().row(), 2);
        // A line found by where it shows on the screen.
        const QRect place = list->child(0)->rect();
        // The rectangle is in screen coordinates, as childAt expects, and its centre must lead
        // back to the same line.
        QCOMPARE(list->childAt(place.center().x(), place.center().y()), list->child(0));
    }

    void newLinesAreAnnouncedOncePerBatch() {
        if (!WaitUntilActive()) {
            QSKIP("No assistive technology listens on this platform (offscreen); the test runs "
                  "again on a display with the accessibility bus");
        }
        LogModel model;
        LogView view;
        view.setModel(&model);
        view.show();
        // Notices from earlier tests are dropped, since the whole list is compared below.
        insertedRows.clear();
        std::vector<std::string> lines(500, "a.png -> show0.html");
        test::Prepend(model, lines);
        test::Prepend(model, {"DONE!"});
        test::Prepend(model, {});
        // Rows count from the top, where new lines go: 500 lines at once make one notice for rows
        // 0 to 499, a single line makes (0, 0), and an empty batch makes none.
        QCOMPARE(insertedRows, (std::vector<std::pair<int, int>>{{0, 499}, {0, 0}}));
    }

    // The window's own log, after a run: a reader finds "DONE!" on top.
    void theWindowsLogReadsDoneAfterARun() {
        QTemporaryDir tmp;
        QDir(tmp.path()).mkpath(QStringLiteral("src"));
        test::WindowHarness h;
        h.Open().show();
        h.window->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(tmp.path() + "/src");
        h.window->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(tmp.path() + "/out");
        QSignalSpy finished(h.window.get(), &MainWindow::runFinished);
        QTest::mouseClick(h.window->findChild<QPushButton*>(QStringLiteral("Command2")),
                          Qt::LeftButton);
        QVERIFY(finished.wait(60000));
        QAccessibleInterface* list = Of(h.window->findChild<QWidget*>(QStringLiteral("List1")));
        // The table must have as many rows as the log has lines, whatever the run wrote.
        QCOMPARE(list->childCount(), static_cast<int>(h.Lines().size()));
        QCOMPARE(Name(list->child(0)), QStringLiteral("DONE!"));
        // The line logged just before "DONE!" lies below it, so the newest line is read first.
        QCOMPARE(Name(list->child(1)), QStringLiteral("Adding last slide..."));
        // The list is one of the window's children for a reader walking down from the window.
        QAccessibleInterface* window = Of(h.window.get());
        bool found = false;
        // Walks down from the window, because a list that knows its parent could still be absent
        // from the parent's children.
        for (int i = 0; i < window->childCount(); ++i) {
            found = found || window->child(i) == list;
        }
        QVERIFY(found);
    }
};

// Makes a main with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
