// List1's model and view: newest line first, one selectable line, and a cost per new line and
// per repaint that does not depend on how many lines are already there.

#include "window/LogView.h"

#include "window/LogFeed.h"
#include "window/LogModel.h"

#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>
#include <set>

using namespace vistrelle;

namespace {

// Remembers which rows it painted.
class RecordingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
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

QString TextAt(const LogView& view, QPoint point) {
    return view.indexAt(point).data().toString();
}

} // namespace

class LogViewTest : public QObject {
    Q_OBJECT

private slots:
    void theNewestLineComesFirst() {
        LogModel model;
        model.Prepend({"first", "second"});
        model.Prepend({});
        model.Prepend({"third"});
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("third"));
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("second"));
        QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral("first"));
        QVERIFY(!model.index(3, 0).data().isValid());
        QCOMPARE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable, Qt::NoItemFlags);
    }

    void aLineThatIsNotUtf8StillShows() {
        LogModel model;
        model.Prepend({std::string("Searching files in /data/caf\xE9 ...")});
        QCOMPARE(model.Line(0), QStringLiteral("Searching files in /data/caf\uFFFD ..."));
    }

    void linesFromTheFeedKeepTheirOrderAndBytes() {
        // What the run writes comes out of the feed once, oldest first, byte for byte.
        LogFeed feed;
        const std::vector<std::string> written = {"Searching files in /data ...", "",
                                                  std::string("caf\xE9.jpg -> show0.html"),
                                                  std::string(5000, 'w'), "DONE!"};
        for (const auto& line : written) {
            feed.Insert(line);
        }
        LogModel model;
        model.PrependLines(feed.Take());
        model.PrependLines(feed.Take());
        QCOMPARE(model.rowCount(), static_cast<int>(written.size()));
        for (int row = 0; row < model.rowCount(); ++row) {
            const std::string& line = written[written.size() - 1 - static_cast<std::size_t>(row)];
            QCOMPARE(std::string(model.Utf8Line(row)), line);
            QCOMPARE(model.Line(row), QString::fromUtf8(line.data(), qsizetype(line.size())));
        }
        feed.Insert("later");
        model.PrependLines(feed.Take());
        QCOMPARE(model.Line(0), QStringLiteral("later"));
        QCOMPARE(model.Line(model.rowCount() - 1), QStringLiteral("Searching files in /data ..."));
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
            model.Prepend(Numbered(0, already));
            QCoreApplication::processEvents();
            model.reads = 0;
            model.Prepend({"one more"});
            QCoreApplication::processEvents();
            view.repaint();
            reads.push_back(model.reads);
        }
        QCOMPARE(reads[0], reads[1]);
    }

    void onlyTheVisibleRowsArePainted() {
        LogModel model;
        LogView view;
        auto* delegate = new RecordingDelegate(&view);
        view.setItemDelegate(delegate);
        view.setModel(&model);
        view.resize(401, 69);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        model.Prepend(Numbered(0, 50000));
        delegate->painted.clear();
        view.repaint();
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
        model.Prepend(Numbered(0, 1000));
        QScrollBar* bar = view.verticalScrollBar();
        QCOMPARE(bar->maximum(), 1000 * view.RowHeight() - view.viewport()->height());
        bar->setValue(bar->maximum());
        const QPoint bottom(2, view.viewport()->height() - 1);
        QCOMPARE(TextAt(view, bottom), QStringLiteral("line 0"));
        // A line wider than the list makes room to scroll to its end once it shows.
        QCOMPARE(view.horizontalScrollBar()->maximum(), 0);
        model.Prepend({std::string(400, 'w')});
        bar->setValue(0);
        QTRY_VERIFY(view.horizontalScrollBar()->maximum() > 0);
        QScrollBar* across = view.horizontalScrollBar();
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
        model.Prepend(Numbered(0, 100));
        model.Prepend({"newest"});
        QCOMPARE(TextAt(view, QPoint(2, 1)), QStringLiteral("newest"));
        // Someone reading older lines keeps seeing them.
        view.verticalScrollBar()->setValue(40 * view.RowHeight());
        const QString reading = TextAt(view, QPoint(2, 1));
        QCOMPARE(reading, QStringLiteral("line 60"));
        model.Prepend(Numbered(100, 5));
        QCOMPARE(TextAt(view, QPoint(2, 1)), reading);
    }

    void oneLineIsSelectedAtATime() {
        LogModel model;
        LogView view;
        view.setModel(&model);
        view.resize(401, 69);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        model.Prepend(Numbered(0, 10));
        const int h = view.RowHeight();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, h + h / 2));
        QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
        QCOMPARE(view.selectionModel()->selectedRows().front().row(), 1);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier,
                          QPoint(5, 2 * h + h / 2));
        QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
        QCOMPARE(view.selectionModel()->selectedRows().front().row(), 2);
        QTest::keyClick(&view, Qt::Key_Down);
        QCOMPARE(view.currentIndex().row(), 3);
        QTest::keyClick(&view, Qt::Key_End);
        QCOMPARE(view.currentIndex().row(), 9);
        QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
        // The current line is scrolled into view.
        QCOMPARE(TextAt(view, QPoint(2, view.viewport()->height() - 1)), QStringLiteral("line 0"));
        QTest::keyClick(&view, Qt::Key_Home);
        QCOMPARE(view.currentIndex().row(), 0);
        QCOMPARE(TextAt(view, QPoint(2, 1)), QStringLiteral("line 9"));
    }
};

QTEST_MAIN(LogViewTest)
#include "LogViewTest.moc"
