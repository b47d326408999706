// The window as a screen reader reads it through QAccessible: every field and button named,
// the media size list named after its label, and List1 a list whose rows are the log lines,
// with one notice per batch of new lines.

#include "WindowHarness.h"
#include "window/LogModel.h"
#include "window/LogView.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

using namespace vistrelle;

namespace {

// The notices of new lines that reached assistive technology, as (first row, last row).
std::vector<std::pair<int, int>> insertedRows;

void RecordUpdate(QAccessibleEvent* event) {
    if (event->type() == QAccessible::TableModelChanged) {
        auto* change = static_cast<QAccessibleTableModelChangeEvent*>(event);
        if (change->modelChangeType() == QAccessibleTableModelChangeEvent::RowsInserted) {
            insertedRows.emplace_back(change->firstRow(), change->lastRow());
        }
    }
}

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
            {"cmbMediaSize", QAccessible::ComboBox, "Media size", "Default"},
            {"Command1", QAccessible::Button, "Choose the media folder", "..."},
            {"Command3", QAccessible::Button, "Choose the output folder", "..."},
            {"Command2", QAccessible::Button, "Create slideshow", "Create slideshow"},
            {"cmdStart", QAccessible::Button, "START IT", "START IT"},
            {"List1", QAccessible::List, "Log", ""},
        };
        for (const Expected& e : table) {
            QWidget* widget = h.window->findChild<QWidget*>(QString::fromLatin1(e.control));
            QAccessibleInterface* iface = Of(widget);
            QVERIFY2(iface != nullptr, e.control);
            QCOMPARE(iface->role(), e.role);
            QCOMPARE(Name(iface), QString::fromUtf8(e.name));
            if (auto* button = qobject_cast<QPushButton*>(widget)) {
                QCOMPARE(button->text(), QString::fromUtf8(e.valueOrCaption)); // caption kept
            } else if (e.role != QAccessible::List) {
                QCOMPARE(iface->text(QAccessible::Value), QString::fromUtf8(e.valueOrCaption));
            }
        }
        // The list's name stays its label's when another entry is chosen; the value follows.
        auto* sizes = h.window->findChild<QComboBox*>(QStringLiteral("cmbMediaSize"));
        sizes->setCurrentIndex(3);
        QCOMPARE(Name(Of(sizes)), QStringLiteral("Media size"));
        QCOMPARE(Of(sizes)->text(QAccessible::Value), QStringLiteral("Full screen"));
        // Two buttons with one caption can be told apart.
        QVERIFY(Name(Of(h.window->findChild<QWidget*>(QStringLiteral("Command1")))) !=
                Name(Of(h.window->findChild<QWidget*>(QStringLiteral("Command3")))));
    }

    void theLogIsAListWhoseRowsAreItsLines() {
        LogModel model;
        LogView view;
        view.setModel(&model);
        view.resize(400, 69);
        view.show();
        model.Prepend({"Found 2 files.", "a.png -> show0.html", "DONE!"});
        QAccessibleInterface* list = Of(&view);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), 3);
        QAccessibleTableInterface* table = list->tableInterface();
        QVERIFY(table != nullptr);
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->columnCount(), 1);
        const QStringList expected{"DONE!", "a.png -> show0.html", "Found 2 files."};
        for (int row = 0; row < 3; ++row) {
            QAccessibleInterface* line = list->child(row);
            QCOMPARE(Name(line), expected[row]);
            QCOMPARE(line->role(), QAccessible::ListItem);
            QCOMPARE(line->parent(), list);
            QCOMPARE(list->indexOfChild(line), row);
            QCOMPARE(table->cellAt(row, 0), line);
        }
        QCOMPARE(list->child(3), nullptr);

        // A line keeps its interface and its text as newer lines come above it.
        QAccessibleInterface* done = list->child(0);
        model.Prepend({"Searching files in /x ..."});
        QCOMPARE(list->childCount(), 4);
        QCOMPARE(Name(list->child(0)), QStringLiteral("Searching files in /x ..."));
        QCOMPARE(list->child(1), done);
        QCOMPARE(Name(done), QStringLiteral("DONE!"));
        QCOMPARE(done->tableCellInterface()->rowIndex(), 1);
        QCOMPARE(list->indexOfChild(done), 1);

        // Selection and focus as the view has them.
        view.setFocus();
        view.setCurrentIndex(model.index(1, 0));
        QVERIFY(done->state().selected);
        QVERIFY(!list->child(0)->state().selected);
        QCOMPARE(table->selectedRows(), QList<int>{1});
        QVERIFY(table->selectRow(2));
        QCOMPARE(view.currentIndex().row(), 2);
        // A line found by where it shows on the screen.
        const QRect place = list->child(0)->rect();
        QCOMPARE(list->childAt(place.center().x(), place.center().y()), list->child(0));
    }

    void newLinesAreAnnouncedOncePerBatch() {
        // A bridge to a real accessibility bus switches itself on once it has connected.
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            (void)QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000);
        }
        if (!QAccessible::isActive()) {
            QSKIP("No assistive technology listens on this platform (offscreen); the test runs "
                  "again on a display with the accessibility bus");
        }
        LogModel model;
        LogView view;
        view.setModel(&model);
        view.show();
        insertedRows.clear();
        std::vector<std::string> lines(500, "a.png -> show0.html");
        model.Prepend(lines);
        model.Prepend({"DONE!"});
        model.Prepend({});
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
        QCOMPARE(list->childCount(), static_cast<int>(h.Lines().size()));
        QCOMPARE(Name(list->child(0)), QStringLiteral("DONE!"));
        QCOMPARE(Name(list->child(1)), QStringLiteral("Adding last slide..."));
        // The list is one of the window's children for a reader walking down from the window.
        QAccessibleInterface* window = Of(h.window.get());
        bool found = false;
        for (int i = 0; i < window->childCount(); ++i) {
            found = found || window->child(i) == list;
        }
        QVERIFY(found);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
