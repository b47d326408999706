// The window as it starts: every control's name, kind, caption, state, page and place, the
// focus order, the colours and the icon.

#include "WindowHarness.h"
#include "window/RunAnnouncer.h"
#include "window/TabControl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>

using namespace vistrelle;

namespace {

// Starts the real main window afresh for each test and compares it with values written out by
// hand. One table holds a row per control, and several tests walk it: one for kind, caption,
// parent and state, one for geometry on each tab page, one for whether captions fit. The remaining
// tests drive the window with keys and mouse clicks or sample pixels from a grab of it. All of
// them reach controls by object name, so a renamed control fails here first. A control added to
// the window needs a row in the table.
struct Expected {
    const char* name;
    const char* kind; // the Qt class the control is, or derives from
    const char* caption;
    int page;                     // 0 the window, 1..3 a page of SSTab1
    int left, top, width, height; // twips; page controls from SSTab1's corner
    int tabIndex;
    int checked; // check boxes: 0 or 1; -1 for other kinds
};

// Written out from the window's layout, not from the code under test.
const Expected kTable[] = {
    {"Label1", "QLabel", "File location:", 0, 120, 120, 1815, 255, 0, -1},
    {"Text1", "QLineEdit", "/home/ann/Pictures", 0, 120, 360, 4095, 285, 1, -1},
    {"Command1", "QPushButton", "...", 0, 4320, 360, 255, 255, 2, -1},
    {"chkSubdirs", "QCheckBox", "Subdirectories", 0, 4680, 360, 1335, 255, 8, 0},
    {"Label2", "QLabel", "Output dir:", 0, 120, 720, 975, 255, 4, -1},
    {"Text2", "QLineEdit", "/home/ann/Desktop/Slidehsow", 0, 120, 960, 4095, 285, 5, -1},
    {"Command3", "QPushButton", "...", 0, 4320, 960, 255, 255, 6, -1},
    {"chkCopyImages", "QCheckBox", "Copy images", 0, 4680, 960, 1335, 255, 10, 0},
    {"SSTab1", "QTabWidget", "", 0, 120, 1320, 6015, 2295, 11, -1},
    {"Command2", "QPushButton", "Create slideshow", 0, 120, 3720, 1575, 375, 3, -1},
    {"cmdStart", "QPushButton", "START IT", 0, 1800, 3720, 1335, 375, 9, -1},
    {"List1", "QAbstractItemView", "", 0, 120, 4200, 6015, 1035, 7, -1},
    {"chkUseTrans", "QCheckBox", "Use transition effects with a duration of", 1, 120, 480, 3135,
     255, 12, 1},
    {"txtTransitionDuration", "QLineEdit", "3", 1, 3360, 480, 615, 285, 13, -1},
    {"chkAutoMove", "QCheckBox", "Automatically switch to next image after", 1, 120, 840, 3135, 255,
     14, 1},
    {"txtRotationDuration", "QLineEdit", "12", 1, 3360, 840, 615, 285, 15, -1},
    {"chkIncludeFilenameInSlide", "QCheckBox", "Include filename in slide", 1, 120, 1200, 2055, 255,
     22, 0},
    {"chkShuffle", "QCheckBox", "Shuffle images", 1, 120, 1440, 1335, 255, 25, 0},
    {"chkModernFormats", "QCheckBox", "Include today's formats", 1, 120, 1680, 2055, 255, 26, 0},
    {"chkWebReady", "QCheckBox", "Make it web-ready", 1, 120, 1920, 2055, 255, 27, 0},
    {"chkDateOrder", "QCheckBox", "Order by date taken", 1, 2400, 1440, 1815, 255, 28, 0},
    {"Label6", "QLabel", "Max. size (pixels)", 1, 2400, 1950, 1335, 195, 29, -1},
    {"txtMaxSize", "QLineEdit", "2560", 1, 3780, 1905, 615, 285, 30, -1},
    {"chkFitHoriz", "QCheckBox", "Fit image horizontally", 2, 120, 480, 1815, 255, 16, 0},
    {"chkFitVertic", "QCheckBox", "Fit image vertically", 2, 120, 720, 1695, 255, 17, 1},
    {"Label5", "QLabel", "Media size", 2, 120, 1080, 750, 195, 23, -1},
    {"cmbMediaSize", "QComboBox", "Default", 2, 990, 1020, 2055, 315, 24, -1},
    {"Label3", "QLabel", "Background color", 3, 240, 480, 1260, 195, 18, -1},
    {"txtBGColor", "QLineEdit", "FFFFFF", 3, 1680, 480, 975, 285, 20, -1},
    {"Label4", "QLabel", "Border size", 3, 240, 840, 780, 195, 19, -1},
    {"txtBorderSize", "QLineEdit", "0", 3, 1680, 840, 975, 285, 21, -1},
    {"chkOverview", "QCheckBox", "Make an overview page", 3, 240, 1200, 2415, 255, 28, 0},
};

// The text a control shows to the user, read by whichever accessor its kind has. The
// QAbstractButton cast serves push buttons and check boxes alike. A control of another kind, such
// as SSTab1 or List1, falls through to a null string.
QString CaptionOf(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        return field->text();
    }
    if (auto* list = qobject_cast<QComboBox*>(widget)) {
        return list->currentText();
    }
    return QString();
}

// The control a focus widget belongs to (SSTab1 takes the focus with its tab row).
QString ControlName(QWidget* widget) {
    // The tab row is a child of its QTabWidget, so the parent's name is the one the tests know. A
    // null widget fails this cast too and ends up as "(none)", which turns lost focus into a
    // readable difference in the visited list instead of a crash.
    if (qobject_cast<QTabBar*>(widget) != nullptr) {
        return widget->parentWidget()->objectName();
    }
    return widget != nullptr ? widget->objectName() : QStringLiteral("(none)");
}

// Equal colours within 2 steps per channel, so that 192 matches 194 but not 195. Alpha is not
// compared.
bool Near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

} // namespace

// QTest runs the private slots one by one on a single object, with init() before and cleanup()
// after each of them, and once per data row where a slot has a _data partner. The order of the
// slots therefore does not matter, as long as a test leaves nothing behind outside the window.
class ControlsTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object. The window inside it is replaced for every test.
    test::WindowHarness harness;
    // Not owned: it points at the harness's window and is valid only between init() and cleanup().
    MainWindow* window = nullptr;

    // Looks through the whole tree below the window, so controls on the tab pages are found as
    // well. The result is null when no widget has the name; everyControlAsTheLayoutGivesIt() is
    // the test that checks for that, the others use the pointer directly.
    QWidget* Control(const char* name) {
        return window->findChild<QWidget*>(QString::fromLatin1(name));
    }

    // Each page in front in turn, as the user sees it.
    void CheckPlaces() {
        // A failing QVERIFY2 returns from this helper only, not from the test that called it, so a
        // caller should do nothing more after the call.
        auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        for (int page = 1; page <= 3; ++page) {
            tabs->setCurrentIndex(page - 1);
            // Lets the page change and any pending layout take effect before positions are read.
            QCoreApplication::processEvents();
            for (const Expected& e : kTable) {
                // Controls of the window itself are checked again with each page in front, since
                // changing the page must not move them. Those of a page are checked only while it
                // is in front, because they are hidden otherwise.
                if (e.page != 0 && e.page != page) {
                    continue;
                }
                QWidget* widget = Control(e.name);
                QVERIFY2(widget->isVisible(), e.name);
                // 15 twips make a pixel, so SSTab1's corner is at (8, 88). Page controls count
                // from that corner and not from their page widget, whose own origin lies
                // elsewhere. txtMaxSize, for example, is expected at (8 + 252, 88 + 127) = (260,
                // 215) with a size of 41 by 19.
                const QPoint container = e.page == 0 ? QPoint(0, 0) : QPoint(120 / 15, 1320 / 15);
                const QRect expected(container + QPoint(e.left / 15, e.top / 15),
                                     QSize(e.width / 15, e.height / 15));
                // Mapped to the window, so that controls with different parents are compared in
                // the same coordinates.
                const QRect actual(widget->mapTo(window, QPoint(0, 0)), widget->size());
                QVERIFY2(actual == expected, e.name);
                if (e.page != 0) {
                    // Wholly on its page, so nothing of it hides under the tab row.
                    const QRect inTabs(widget->mapTo(tabs, QPoint(0, 0)), widget->size());
                    QVERIFY2(!inTabs.intersects(tabs->tabBar()->geometry()), e.name);
                    // Both rectangles are in the page's own coordinates: rect() starts at its
                    // origin and geometry() is relative to the parent. A control that stuck out
                    // would be clipped by the page.
                    QVERIFY2(widget->parentWidget()->rect().contains(widget->geometry()), e.name);
                }
            }
        }
    }

private slots:
    void init() {
        window = &harness.Open();
        window->show();
        // Visibility, geometry and focus are only meaningful once the window is really on the
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    void cleanup() {
        // Destroys the window, so no setting, text or focus reaches the next test.
        harness.window.reset();
        window = nullptr;
    }

    void everyControlAsTheLayoutGivesIt() {
        QCOMPARE(window->objectName(), QStringLiteral("frmMain"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Vistrelle"));
        auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        QVERIFY(tabs != nullptr);
        for (const Expected& e : kTable) {
            QWidget* widget = Control(e.name);
            QVERIFY2(widget != nullptr, e.name);
            // inherits() accepts derived classes, so List1 may be any item view and a control may
            // be a subclass of the Qt class in its row.
            QVERIFY2(widget->inherits(e.kind), e.name);
            QCOMPARE(CaptionOf(widget), QString::fromUtf8(e.caption));
            QVERIFY2(widget->isEnabled(), e.name);
            // Pages count from 1 in the table and from 0 in the tab widget. The parent must be the
            // page itself, not some widget nested in it.
            QWidget* container = e.page == 0 ? window : tabs->widget(e.page - 1);
            QVERIFY2(widget->parentWidget() == container, e.name);
            // Unlike isVisible(), this looks only at the chain up to the container, so it holds
            // for pages that are not in front.
            QVERIFY2(widget->isVisibleTo(container), e.name);
            if (auto* box = qobject_cast<QCheckBox*>(widget)) {
                QCOMPARE(box->checkState(), e.checked == 1 ? Qt::Checked : Qt::Unchecked);
            }
        }
        // Each name of the table belongs to exactly one control.
        int named = 0;
        // Each widget adds 1 if its name is in the table. The loop above has found every name at
        // least once, so the sum equals the number of rows only when no name occurs twice, at any
        // depth.
        for (QWidget* child : window->findChildren<QWidget*>()) {
            const QString name = child->objectName();
            named += std::any_of(std::begin(kTable), std::end(kTable),
                                 [&](const Expected& e) { return name == e.name; });
        }
        QCOMPARE(named, static_cast<int>(std::size(kTable)));
        // And every control the window names, on itself or on a page, has its row here.
        QList<QWidget*> controls = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // Only direct children are gathered, from the window and from each page. This keeps out
        // the inner widgets that Qt builds into composite controls, such as the tab row or a
        // list's viewport.
        for (int page = 0; page < tabs->count(); ++page) {
            controls += tabs->widget(page)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        }
        for (QWidget* control : controls) {
            if (qobject_cast<RunAnnouncer*>(control) != nullptr) {
                continue; // no control: what a run says to a screen reader, with no size
            }
            const QString name = control->objectName();
            // A control without an object name fails here as well, since no row has an empty name.
            QVERIFY2(std::any_of(std::begin(kTable), std::end(kTable),
                                 [&](const Expected& e) { return name == e.name; }),
                     qPrintable(QStringLiteral("no row for the control named \"") + name + '"'));
        }
    }

    void everyControlWhereTheTablePutsIt() { CheckPlaces(); }

    void theWindowIsFixedWithNoBars() {
        QCOMPARE(window->size(), QSize(416, 358));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(window->minimumSize(), QSize(416, 358));
        QCOMPARE(window->maximumSize(), QSize(416, 358));
        QVERIFY(window->findChildren<QMenuBar*>().isEmpty());
        QVERIFY(window->findChildren<QToolBar*>().isEmpty());
        QVERIFY(window->findChildren<QStatusBar*>().isEmpty());
    }

    void theTabControlStartsOnItsFirstPage() {
        auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QStringLiteral("General Settings"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Size settings"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("Design settings"));
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(tabs->tabIcon(0).isNull() && tabs->tabIcon(1).isNull() &&
                tabs->tabIcon(2).isNull());
        // One control from each page: a control is visible only if its page is, so just the first
        // page's may be.
        QVERIFY(Control("chkUseTrans")->isVisible());
        QVERIFY(!Control("chkFitHoriz")->isVisible());
        QVERIFY(!Control("txtBGColor")->isVisible());
        // One row of three tabs across the top.
        const QTabBar* row = tabs->tabBar();
        QCOMPARE(row->tabRect(0).top(), row->tabRect(2).top());
        // The last tab must end inside the control, so the row fits without scrolling.
        QVERIFY(row->tabRect(2).right() < tabs->width());
    }

    void theListsAsTheyStart() {
        auto* sizes = window->findChild<QComboBox*>(QStringLiteral("cmbMediaSize"));
        QVERIFY(!sizes->isEditable());
        const QStringList entries = {"Default", "Half size",   "Double Size", "Full screen",
                                     "Fit in",  "1/16 screen", "1/4 screen",  "1/2 screen"};
        QCOMPARE(sizes->count(), entries.size());
        for (int i = 0; i < sizes->count(); ++i) {
            // The order matters as much as the words, since the selection is checked by index
            // below.
            QCOMPARE(sizes->itemText(i), entries[i]);
        }
        QCOMPARE(sizes->currentIndex(), 0);
        auto* log = window->findChild<QAbstractItemView*>(QStringLiteral("List1"));
        QCOMPARE(log->model()->rowCount(), 0);
        QCOMPARE(log->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(harness.Tag(), QString());
        // A property that was never set reads as an invalid variant, which also converts to an
        // empty string. Checking the type tells the two apart.
        QCOMPARE(window->Controls().cmdStart->property("Tag").typeId(), QMetaType::QString);
    }

    void textFieldsTakeTextOfAnyLength() {
        // QLineEdit cuts text at 32767 characters unless its maximum length is raised, so 100000
        // characters show whether each field had that done.
        const QString longText(100000, QLatin1Char('x'));
        for (const TextField setting : kTextFields) {
            const std::string_view name = ControlName(setting);
            // A string_view need not end in a null character, so the length is passed along with
            // the pointer.
            auto* field = window->findChild<QLineEdit*>(
                QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
            QVERIFY(field != nullptr);
            field->setText(longText);
            QCOMPARE(field->text().size(), longText.size());
        }
    }

    void tabGoesThroughTheControlsInTheirOrder_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("order");
        // The stops outside the tab pages, the same for every row. They follow the table's
        // tabIndex column with the labels left out: 1, 2, 3, 5 and so on up to 11 for SSTab1. The
        // local name hides the member pointer in this function.
        const QStringList window = {"Text1", "Command1",   "Command2", "Text2",         "Command3",
                                    "List1", "chkSubdirs", "cmdStart", "chkCopyImages", "SSTab1"};
        // Each list ends with Text1 again, so the test also shows that Tab wraps round from the
        // last control of the page to the first of the window.
        QTest::newRow("General Settings") << 0
                                          << window + QStringList{"chkUseTrans",
                                                                  "txtTransitionDuration",
                                                                  "chkAutoMove",
                                                                  "txtRotationDuration",
                                                                  "chkIncludeFilenameInSlide",
                                                                  "chkShuffle",
                                                                  "chkModernFormats",
                                                                  "chkWebReady",
                                                                  "chkDateOrder",
                                                                  "txtMaxSize",
                                                                  "Text1"};
        QTest::newRow("Size settings")
            << 1 << window + QStringList{"chkFitHoriz", "chkFitVertic", "cmbMediaSize", "Text1"};
        QTest::newRow("Design settings")
            << 2 << window + QStringList{"txtBGColor", "txtBorderSize", "chkOverview", "Text1"};
    }

    void tabGoesThroughTheControlsInTheirOrder() {
        QFETCH(int, page);
        QFETCH(QStringList, order);
        // Tab skips hidden widgets, so the page in front decides which controls follow SSTab1.
        window->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(page);
        window->activateWindow();
        // Keyboard focus is given only within an active window; without the wait focusWidget()
        // could still be null.
        QVERIFY(QTest::qWaitForWindowActive(window));
        Control("Text1")->setFocus(Qt::OtherFocusReason);
        QStringList visited = {ControlName(QApplication::focusWidget())};
        // Starts at 1 because Text1 is already in the list. The first row has 21 names and so
        // takes 20 presses. The focus widget is asked for anew each time, as every press moves it.
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << ControlName(QApplication::focusWidget());
        }
        QCOMPARE(visited, order);
    }

    // A web-ready run makes the overview whatever its box says: the box says so while
    // web-ready is on, and gives back what the user had chosen once it is off.
    void theOverviewBoxShowsWhatWebReadyMakes_data() {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("no overview chosen") << false;
        QTest::newRow("an overview chosen") << true;
    }

    void theOverviewBoxShowsWhatWebReadyMakes() {
        QFETCH(bool, chosen);
        auto* webReady = window->findChild<QCheckBox*>(QStringLiteral("chkWebReady"));
        auto* overview = window->findChild<QCheckBox*>(QStringLiteral("chkOverview"));
        QVERIFY(!webReady->isChecked());
        // The user's own choice, made before web-ready is switched on. It is the value that must
        // come back.
        overview->setChecked(chosen);
        // The second round shows that the forced tick was not taken for the user's choice. With
        // chosen false the box goes 0, 1, 0, 1, 0; had the forced 1 been remembered, it would stay
        // ticked.
        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(webReady, Qt::LeftButton);
            QVERIFY(webReady->isChecked());
            QVERIFY(overview->isChecked());
            QVERIFY(!overview->isEnabled());
            // The settings must agree with the box, not with the choice hidden behind it.
            QCOMPARE(window->Settings().Value(CheckBox::chkOverview), 1);
            QCOMPARE(overview->accessibleDescription(),
                     QStringLiteral("A web-ready slideshow always has an overview page."));
            QCOMPARE(overview->toolTip(), overview->accessibleDescription());
            QTest::mouseClick(webReady, Qt::LeftButton);
            QVERIFY(!webReady->isChecked());
            QCOMPARE(overview->isChecked(), chosen);
            QVERIFY(overview->isEnabled());
            // Back to the chosen value in the settings too, and the description that explained the
            // disabled box is gone.
            QCOMPARE(window->Settings().Value(CheckBox::chkOverview), chosen ? 1 : 0);
            QCOMPARE(overview->accessibleDescription(), QString());
        }
    }

    void enterAndEscapePressNoButton() {
        // Held by pointer because a QSignalSpy cannot be copied or moved, which a vector of them
        // would need when it grows.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            // Default and auto-default buttons are the ones a dialog presses on Enter without
            // their having the focus.
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
            spies.push_back(std::make_unique<QSignalSpy>(button, &QPushButton::clicked));
        }
        // Command1, Command2, Command3 and cmdStart. A further push button has to be counted here.
        QCOMPARE(spies.size(), std::size_t{4});
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        for (const char* name : {"Text1", "txtBGColor", "chkSubdirs"}) {
            Control(name)->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        for (const auto& spy : spies) {
            QCOMPARE(spy->count(), 0);
        }
        // Escape must not close the window either, as it would a dialog.
        QVERIFY(window->isVisible());
    }

    // Enter and Return on a focused button press it, as Space does; Escape still presses none.
    void enterOnAFocusedButtonPressesIt() {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // One key press and the number of clicked signals it must cause.
        struct Press {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int clicks;
        };
        // Key_Enter comes with the keypad modifier, as the keypad sends it. Return with Ctrl or
        // Alt must not press the button, so the handling has to look at the modifiers and not just
        // at the key.
        const Press presses[] = {
            {Qt::Key_Return, Qt::NoModifier, 1},      {Qt::Key_Enter, Qt::KeypadModifier, 1},
            {Qt::Key_Space, Qt::NoModifier, 1},       {Qt::Key_Escape, Qt::NoModifier, 0},
            {Qt::Key_Return, Qt::ControlModifier, 0}, {Qt::Key_Return, Qt::AltModifier, 0},
        };
        // "Create slideshow" is pressed this way in the run tests, with folders of their own.
        for (const char* name : {"Command1", "Command3", "cmdStart"}) {
            auto* button = qobject_cast<QPushButton*>(Control(name));
            for (const Press& press : presses) {
                // Focus is set again before every press, so a click that moved it elsewhere does
                // not affect the next one.
                button->setFocus(Qt::TabFocusReason);
                // A new spy for each press starts counting from 0, so the count compares directly
                // with the expected clicks.
                QSignalSpy clicked(button, &QPushButton::clicked);
                QTest::keyClick(button, press.key, press.modifiers);
                QVERIFY2(clicked.count() == press.clicks,
                         qPrintable(QStringLiteral("%1, key %2").arg(name).arg(press.key)));
            }
        }
        QVERIFY(window->isVisible());
    }

    void theColours() {
        const QImage shot = window->grab().toImage();
        // A grab is scaled by the screen's pixel ratio. This size holds only at a ratio of 1, and
        // that is what lets the widget coordinates below serve as pixel positions in the image.
        QCOMPARE(shot.size(), QSize(416, 358));
        const QColor green(192, 255, 192);
        const QColor blue(192, 192, 255);
        const QColor system = QApplication::palette().color(QPalette::Window);
        // If the system's window colour were close to either of the two, the checks below could
        // not tell an inherited colour from one that was set.
        QVERIFY(!Near(system, green) && !Near(system, blue));
        // A spot of the control that its caption never reaches: the last column, top row.
        auto spot = [&](const char* name) {
            // Label1, at (8, 8) and 121 pixels wide, gives (128, 9) in the window.
            QWidget* control = Control(name);
            return control->mapTo(window, QPoint(control->width() - 1, 1));
        };
        QVERIFY(Near(shot.pixelColor(2, 2), green));                  // the window
        QVERIFY(Near(shot.pixelColor(spot("Label1")), green));        // shows through
        QVERIFY(Near(shot.pixelColor(spot("Label2")), green));        // shows through
        QVERIFY(Near(shot.pixelColor(spot("chkSubdirs")), green));    // its own green
        QVERIFY(Near(shot.pixelColor(spot("chkCopyImages")), green)); // its own green
        // Bare page background: the nearest control on that line, txtMaxSize, spans 252 to 292
        // from SSTab1's left edge, so 300 is just past it.
        QVERIFY(Near(shot.pixelColor(Control("SSTab1")->mapTo(window, QPoint(300, 130))), blue));
        QVERIFY(Near(shot.pixelColor(spot("chkUseTrans")), system)); // the system's
        QVERIFY(Near(shot.pixelColor(spot("chkShuffle")), system));  // the system's
        // Near the right end of the field and at half its height, clear of the border; Text1 is
        // 273 by 19 pixels.
        const QPoint field = Control("Text1")->mapTo(window, QPoint(260, 9));
        QVERIFY(Near(shot.pixelColor(field), QApplication::palette().color(QPalette::Base)));
        // Only the page in front is painted, so the labels of the third page need a grab of their
        // own.
        window->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(2);
        const QImage page3 = window->grab().toImage();
        QVERIFY(Near(page3.pixelColor(spot("Label3")), system));
        QVERIFY(Near(page3.pixelColor(spot("Label4")), system));
    }

    void everyCaptionFitsItsControl() {
        for (const Expected& e : kTable) {
            QWidget* widget = Control(e.name);
            if (auto* box = qobject_cast<QCheckBox*>(widget)) {
                // The style is asked how much room it leaves for text once the tick box and its
                // gap are taken off, because the control's full width would be too generous.
                // Buttons and fields are not measured, only check boxes and labels.
                QStyleOptionButton option;
                option.initFrom(box);
                option.text = box->text();
                const QRect text =
                    box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
                QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) <= text.width(), e.name);
            } else if (auto* label = qobject_cast<QLabel*>(widget)) {
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                         e.name);
            }
            // One font for the whole window.
            QCOMPARE(widget->font(), window->font());
        }
    }

    void theProgramsOwnIcon() {
        const QIcon icon = window->windowIcon();
        QVERIFY(!icon.isNull());
        const QImage image = icon.pixmap(QSize(64, 64)).toImage();
        // QIcon does not enlarge a pixmap beyond the sizes it has, so an icon with only smaller
        // images would fail here, before the pixels are read at fixed positions.
        QCOMPARE(image.size(), QSize(64, 64));
        // Looser than Near(), 16 steps instead of 2, which leaves room for smoothing when the icon
        // is drawn at this size.
        auto close = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) <= 16 && std::abs(a.green() - b.green()) <= 16 &&
                   std::abs(a.blue() - b.blue()) <= 16;
        };
        QVERIFY(close(image.pixelColor(30, 38), QColor(0x1f, 0x6b, 0x2f))); // the play triangle
        QVERIFY(close(image.pixelColor(50, 50), QColor(0xc0, 0xff, 0xc0))); // the front picture
    }
};

// Supplies main(), which creates the QApplication that widgets need before it runs the slots. The
// .moc include has to follow because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(ControlsTest)
#include "ControlsTest.moc"
