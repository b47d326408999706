// List1's model and view: newest line first, one selectable line, and a cost per new line and
// per repaint that does not depend on how many lines are already there.

#include "window/LogView.h"

#include "LogLines.h"
#include "desktop/LogFeed.h"
#include "window/LogModel.h"
#include "window/PackedLines.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>
#include <QWheelEvent>
#include <set>
#include <thread>

using namespace vistrelle;

namespace {

// Remembers which rows it painted.
class RecordingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Notes the row and then paints as usual. paint is const, so the set has to be mutable; being
    // ordered, its first element is the topmost row painted.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painted.insert(index.row());
        QStyledItemDelegate::paint(painter, option, index);
    }
    mutable std::set<int> painted;
};

// Counts how often a view asks for a line.
class CountingModel : public LogModel {
public:
    // Reads for any role are counted, not just those for the text, so extra questions about size
    // or colour would show in the total as well.
    QVariant data(const QModelIndex& index, int role) const override {
        ++reads;
        return LogModel::data(index, role);
    }
    mutable int reads = 0;
};

std::vector<std::string> Numbered(int from, int count) {
    std::vector<std::string> lines;
    for (int i = from; i < from + count; ++i) {
        lines.push_back("line " + std::to_string(i));
    }
    return lines;
}

// The point is in the viewport's coordinates. Where no line is, the index is invalid and the
// result is an empty string.
QString TextAt(const LogView& view, QPoint point) {
    return view.indexAt(point).data().toString();
}

} // namespace

class LogViewTest : public QObject {
    Q_OBJECT

private slots:
    void theNewestLineComesFirst() {
        LogModel model;
        test::Prepend(model, {"first", "second"});
        // No lines means no new row, not an empty one: the count below stays at 3.
        test::Prepend(model, {});
        test::Prepend(model, {"third"});
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("third"));
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("second"));
        QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral("first"));
        // Row 3 is one past the last line, and asking for it must give no value.
        QVERIFY(!model.index(3, 0).data().isValid());
        QCOMPARE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable, Qt::NoItemFlags);
    }

    void aLineThatIsNotUtf8StillShows() {
        LogModel model;
        // The byte E9 begins a longer sequence in UTF-8, but a space follows, so that one byte
        // turns into the replacement character and the rest of the line survives.
        test::Prepend(model, {std::string("Searching files in /data/caf\xE9 ...")});
        QCOMPARE(model.Line(0), QStringLiteral("Searching files in /data/caf\uFFFD ..."));
    }

    void linesFromTheFeedKeepTheirOrderAndBytes() {
        // What the run writes comes out of the feed once, oldest first, byte for byte.
        LogFeed feed;
        // The awkward cases are an empty line, which must remain a row, a byte that is not UTF-8,
        // and a line of 5000 bytes.
        const std::vector<std::string> written = {"Searching files in /data ...", "",
                                                  std::string("caf\xE9.jpg -> show0.html"),
                                                  std::string(5000, 'w'), "DONE!"};
        for (const auto& line : written) {
            feed.Insert(line);
        }
        LogModel model;
        model.PrependLines(feed.Take());
        // The first Take emptied the feed, so this one must add nothing; otherwise the row count
        // below would exceed the five lines written.
        model.PrependLines(feed.Take());
        QCOMPARE(model.rowCount(), static_cast<int>(written.size()));
        for (int row = 0; row < model.rowCount(); ++row) {
            // The model runs newest first and the vector oldest first, so row 0 pairs with
            // written[4], "DONE!", and row 4 with written[0].
            const std::string& line = written[written.size() - 1 - static_cast<std::size_t>(row)];
            QCOMPARE(std::string(model.Utf8Line(row)), line);
            QCOMPARE(model.Line(row), QString::fromUtf8(line.data(), qsizetype(line.size())));
        }
        // Taking does not close the feed: a line written afterwards still arrives, above the old
        // ones.
        feed.Insert("later");
        model.PrependLines(feed.Take());
        QCOMPARE(model.Line(0), QStringLiteral("later"));
        QCOMPARE(model.Line(model.rowCount() - 1), QStringLiteral("Searching files in /data ..."));
    }

    void takingWithoutWaitingLosesNoLine() {
        // The window takes lines each frame without waiting while the run adds them: whatever
        // it gets, and the last full take, are every line once, in order.
        LogFeed feed;
        constexpr int kLines = 200000;
        std::thread run([&] {
            for (int k = 0; k < kLines; ++k) {
                feed.Insert(std::to_string(k));
            }
        });
        LogModel model;
        while (model.rowCount() < kLines / 2) {
            // As the window does: what it has shown goes back, to be freed on the run's thread.
            TextArena lines = feed.TakeIfFree();
            model.PrependLines(lines);
            feed.GiveBack(std::move(lines));
        }
        run.join();
        model.PrependLines(feed.Take());
        QCOMPARE(model.rowCount(), kLines);
        for (int row = 0; row < kLines; ++row) {
            if (model.Utf8Line(row) != std::to_string(kLines - 1 - row)) {
                QFAIL(qPrintable(QStringLiteral("row %1 is wrong").arg(row)));
            }
        }
        QVERIFY(feed.TakeIfFree().empty());
    }

    void packedLinesComeBackByteForByteInAnyOrder() {
        // Lines across many packed blocks: empty ones, bytes that are not text, one longer
        // than a block and one longer than two bytes can count; read back in order, backwards
        // and jumping between blocks, so the cache of unpacked blocks is missed and hit.
        std::vector<std::string> written;
        for (int k = 0; k < 30000; ++k) {
            written.push_back("IMG_" + std::to_string(100000 + k) + ".jpg -> show" +
                              std::to_string(k) + ".html");
            if (k % 7000 == 3) {
                written.emplace_back();
                written.push_back(std::string("nul\0\xFF\xE9", 6));
                written.push_back(std::string(20000 + static_cast<std::size_t>(k), 'L'));
                written.push_back(std::string(70000, 'M'));
            }
        }
        PackedLines lines;
        std::size_t raw = 0;
        for (const auto& line : written) {
            lines.Add(line);
            raw += line.size();
        }
        QCOMPARE(lines.size(), written.size());
        // Sealed blocks wait to be packed a few at a time, and read as they are meanwhile.
        QVERIFY(lines.PackWaiting(3) > 0);
        for (std::size_t k = 0; k < written.size(); ++k) {
            if (lines.Line(k) != written[k]) {
                QFAIL(qPrintable(QStringLiteral("line %1 is wrong").arg(k)));
            }
        }
        QCOMPARE(lines.PackWaiting(SIZE_MAX), std::size_t{0});
        for (std::size_t k = written.size(); k-- > 0;) {
            if (lines.Line(k) != written[k]) {
                QFAIL(qPrintable(QStringLiteral("line %1 is wrong read backwards").arg(k)));
            }
        }
        for (std::size_t step = 0; step < 5000; ++step) {
            const std::size_t k = (step * 7919) % written.size();
            if (lines.Line(k) != written[k]) {
                QFAIL(qPrintable(QStringLiteral("line %1 is wrong read out of order").arg(k)));
            }
        }
        // A run's log is packed: a small part of its bytes is kept.
        QVERIFY2(lines.KeptBytes() * 4 < raw,
                 qPrintable(QStringLiteral("%1 of %2 bytes kept").arg(lines.KeptBytes()).arg(raw)));
    }

    void aNewLineCostsTheSameWhateverIsThere() {
        std::vector<int> reads;
        for (const int already : {10, 20000}) {
            CountingModel model;
            LogView view;
            view.resize(401, 69);
            view.setModel(&model);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            test::Prepend(model, Numbered(0, already));
            // Lets the view finish its work for the many lines first, so that the counter reset
            // below leaves just the cost of one more line.
            QCoreApplication::processEvents();
            model.reads = 0;
            test::Prepend(model, {"one more"});
            QCoreApplication::processEvents();
            // Paints at once instead of waiting for an event, so the reads for painting are in the
            // count.
            view.repaint();
            reads.push_back(model.reads);
        }
        // The two counts must be equal, not merely close: one more line on 20000 asks the model
        // for as much as one more on 10.
        QCOMPARE(reads[0], reads[1]);
    }

    void onlyTheVisibleRowsArePainted() {
        LogModel model;
        LogView view;
        // A view does not take ownership of its delegate, so the view is given as the parent,
        // which deletes it.
        auto* delegate = new RecordingDelegate(&view);
        view.setItemDelegate(delegate);
        view.setModel(&model);
        view.resize(401, 69);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        test::Prepend(model, Numbered(0, 50000));
        // Forgets rows painted before this point, so that the set describes the one repaint below.
        delegate->painted.clear();
        view.repaint();
        // One is added for a line cut off at the bottom. With a viewport of 67 pixels and rows of
        // 13, for example, 67 / 13 gives 5 whole lines, and part of a sixth shows.
        const int visible = view.viewport()->height() / view.RowHeight() + 1;
        QVERIFY(!delegate->painted.empty());
        QCOMPARE(*delegate->painted.begin(), 0);
        QVERIFY(static_cast<int>(delegate->painted.size()) <= visible);
        QCOMPARE(TextAt(view, QPoint(2, 1)), QStringLiteral("line 49999"));
    }

    void theScrollRangeCoversEveryLine() {
        LogModel model;
        LogView view;
        view.setModel(&model);
        view.resize(401, 69);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        test::Prepend(model, Numbered(0, 1000));
        QScrollBar* bar = view.verticalScrollBar();
        // In whole lines: at the end, the oldest line shows whole at the bottom.
        const int visible = view.viewport()->height() / view.RowHeight();
        // The bar counts lines, and its value is the row at the top. If 5 whole lines fit, the
        // maximum is 995, which shows rows 995 to 999.
        QCOMPARE(bar->maximum(), 1000 - visible);
        bar->setValue(bar->maximum());
        // The lowest pixel of the last whole line; one further down would already be in the
        // leftover strip beneath it.
        const QPoint bottom(2, visible * view.RowHeight() - 1);
        QCOMPARE(TextAt(view, bottom), QStringLiteral("line 0"));
        QVERIFY(view.visualRect(model.index(999, 0)).bottom() < view.viewport()->height());
        // A line wider than the list makes room to scroll to its end once it shows.
        QCOMPARE(view.horizontalScrollBar()->maximum(), 0);
        test::Prepend(model, {std::string(400, 'w')});
        // The view is at the oldest lines and stays there when a line is added, so it has to be
        // scrolled up before the wide line shows.
        bar->setValue(0);
        // The range may grow only after the line has been shown, so this keeps running events
        // until it does or the time is up.
        QTRY_VERIFY(view.horizontalScrollBar()->maximum() > 0);
        QScrollBar* across = view.horizontalScrollBar();
        // The farthest scroll position plus the visible width is the width that can be reached,
        // and it must cover the whole line.
        QVERIFY(across->maximum() + view.viewport()->width() >=
                view.fontMetrics().horizontalAdvance(QString(400, QLatin1Char('w'))));
    }

    void newLinesShowAtTheTopOrKeepTheLinesBeingRead() {
        LogModel model;
        LogView view;
        view.setModel(&model);
        view.resize(401, 69);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        test::Prepend(model, Numbered(0, 100));
        test::Prepend(model, {"newest"});
        QCOMPARE(TextAt(view, QPoint(2, 1)), QStringLiteral("newest"));
        // Someone reading older lines keeps seeing them.
        view.verticalScrollBar()->setValue(40); // lines
        const QString reading = TextAt(view, QPoint(2, 1));
        QCOMPARE(reading, QStringLiteral("line 60"));
        test::Prepend(model, Numbered(100, 5));
        QCOMPARE(TextAt(view, QPoint(2, 1)), reading);
    }

    // Wheel, keys and the scroll bar all leave a whole line at the top.
    void theLogScrollsByWholeLines() {
        LogModel model;
        LogView view;
        view.setModel(&model);
        view.resize(401, 69);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        test::Prepend(model, Numbered(0, 200));
        const int h = view.RowHeight();
        // The test depends on this: if whole lines filled the viewport exactly, the end of the log
        // would line up at the top by itself and prove nothing.
        QVERIFY2(view.viewport()->height() % h != 0, "the list shows a part of a line");
        auto topLineIsWhole = [&] {
            // Takes the line at the viewport's top edge and checks that it begins there. A line
            // partly scrolled away would have a negative top.
            const QRect top = view.visualRect(view.indexAt(QPoint(2, 0)));
            return top.top() == 0;
        };
        QScrollBar* bar = view.verticalScrollBar();
        // Steps, pages and a jump to the end, then back up from there. The end is the hard case,
        // since lining up the last line with the bottom edge would cut the top one.
        for (const QAbstractSlider::SliderAction action :
             {QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderPageStepAdd,
              QAbstractSlider::SliderPageStepAdd, QAbstractSlider::SliderToMaximum,
              QAbstractSlider::SliderPageStepSub, QAbstractSlider::SliderSingleStepSub}) {
            bar->triggerAction(action);
            QVERIFY(topLineIsWhole());
        }
        // An angle of -120 is one notch of an ordinary wheel, turned so that the list moves down.
        // The pixel distance is left empty, as with a plain mouse.
        QWheelEvent wheel(QPointF(5, 5), view.viewport()->mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        bar->setValue(0);
        QApplication::sendEvent(view.viewport(), &wheel);
        QVERIFY(bar->value() > 0);
        QVERIFY(topLineIsWhole());
        // Making a far line current scrolls to it. It must be whole at the bottom, and the line at
        // the top must be whole too.
        view.setCurrentIndex(model.index(150, 0));
        QVERIFY(topLineIsWhole());
        QVERIFY(view.visualRect(model.index(150, 0)).bottom() < view.viewport()->height());
    }

    // Only whole lines are drawn: the room below the last whole one is the list's own, at the
    // top of the log and at its end, with every line selected (a selected line is drawn all
    // the way across).
    void noLineIsShownCutInHalf() {
        LogModel model;
        LogView view;
        view.setModel(&model);
        view.resize(401, 69);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        test::Prepend(model, Numbered(0, 200));
        const int h = view.RowHeight();
        const int whole = view.viewport()->height() / h * h;
        QVERIFY2(whole < view.viewport()->height(), "the list has room for a part of a line");
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        const QColor base = view.palette().color(QPalette::Base);
        for (const int top : {0, view.verticalScrollBar()->maximum()}) {
            view.verticalScrollBar()->setValue(top);
            const QImage shown = view.viewport()->grab().toImage();
            QVERIFY(shown.pixelColor(2, whole - 1) != base); // the last whole line, selected
            for (int y = whole; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x) {
                    QVERIFY2(
                        shown.pixelColor(x, y) == base,
                        qPrintable(QStringLiteral("at %1,%2 from line %3").arg(x).arg(y).arg(top)));
                }
            }
        }
    }

    void ctrlASelectsEveryLineAndCtrlCCopiesTheSelectedOnes() {
        LogModel model;
        LogView view;
        view.setModel(&model);
        view.show();
        test::Prepend(model, {"Found 2 files.", "a.png -> show0.html", "DONE!"});
        // A known text to start from: copying with nothing selected must leave it there rather
        // than clear the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier); // nothing selected yet
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(view.selectionModel()->selectedRows().size(), 3);
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        // Copied lines follow the list from top to bottom, newest first, and each ends with a line
        // break, the last one included.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("DONE!\na.png -> show0.html\nFound 2 files.\n"));
        // A click selects one line again; Ctrl+C copies just that one.
        const int h = view.RowHeight();
        // The middle of the second row, which is row 1: one row height down and half of the next.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, h + h / 2));
        QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a.png -> show0.html\n"));
        // Lines that come after Ctrl+A are not selected by it.
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        // The new line becomes row 0 and pushes the selected ones to rows 1 to 3. The selection
        // must move with its lines and not take in the new one.
        test::Prepend(model, {"Searching files in /x ..."});
        QCOMPARE(view.SelectedText(),
                 QStringLiteral("DONE!\na.png -> show0.html\nFound 2 files.\n"));
    }

    void anEmptyLogShowsTheFocus() {
        QWidget window;
        // Holds the focus first. It is created before the view, so Tab leads from it to the list.
        auto* field = new QLineEdit(&window);
        LogModel model;
        auto* view = new LogView(&window);
        view->setModel(&model);
        view->setGeometry(0, 30, 401, 69);
        window.resize(401, 100);
        window.show();
        window.activateWindow();
        // Widgets have the keyboard focus only in an active window, so being exposed is not enough
        // here.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus(Qt::OtherFocusReason);
        const QImage unfocused = view->viewport()->grab().toImage();
        QTest::keyClick(field, Qt::Key_Tab); // the focus comes by the keyboard
        QVERIFY(view->hasFocus());
        const QImage focused = view->viewport()->grab().toImage();
        QVERIFY(focused != unfocused);
        // The mark is around the first line's place.
        const int h = view->RowHeight();
        // Compares everything below the first row and one pixel more, so a focus mark around the
        // whole list would fail here.
        QCOMPARE(focused.copy(0, h + 1, focused.width(), focused.height() - h - 1),
                 unfocused.copy(0, h + 1, unfocused.width(), unfocused.height() - h - 1));
    }

    void oneLineIsSelectedAtATime() {
        LogModel model;
        LogView view;
        view.setModel(&model);
        view.resize(401, 69);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        test::Prepend(model, Numbered(0, 10));
        const int h = view.RowHeight();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, h + h / 2));
        QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
        QCOMPARE(view.selectionModel()->selectedRows().front().row(), 1);
        // Where several lines can be picked, Ctrl and a click would add row 2 to row 1. Here the
        // selection must move to row 2 instead.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier,
                          QPoint(5, 2 * h + h / 2));
        QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
        QCOMPARE(view.selectionModel()->selectedRows().front().row(), 2);
        QTest::keyClick(&view, Qt::Key_Down);
        // The keys go on from the line clicked last: Down leads from row 2 to row 3, and End to
        // row 9, the last of ten.
        QCOMPARE(view.currentIndex().row(), 3);
        QTest::keyClick(&view, Qt::Key_End);
        QCOMPARE(view.currentIndex().row(), 9);
        QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
        // The current line is scrolled into view, whole.
        QVERIFY(view.viewport()->rect().contains(view.visualRect(view.currentIndex())));
        QTest::keyClick(&view, Qt::Key_Home);
        QCOMPARE(view.currentIndex().row(), 0);
        QCOMPARE(TextAt(view, QPoint(2, 1)), QStringLiteral("line 9"));
    }
};

QTEST_MAIN(LogViewTest)
#include "LogViewTest.moc"
