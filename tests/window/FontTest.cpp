// A larger desktop font grows the window's layout and font together, so nothing clips: the
// window's text as large as the desktop's, the check boxes' indicators with it, and the
// window within the screen (the log giving way first). At the usual sizes the window stays
// pixel for pixel as it is laid out. CTest runs it on a large screen (2560x1440), on a small
// laptop's (1366x768), and there again with Qt's scale factor 1.5.

#include "WindowHarness.h"
#include "window/LogView.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cmath>

using namespace vistrelle;

class FontTest : public QObject {
    Q_OBJECT

    int basePixels = 0;
    int baseTextHeight = 0;
    int baseIndicator = 0;

private slots:
    // The window's font at the usual desktop font.
    void initTestCase() {
        test::WindowHarness h;
        basePixels = h.Open().font().pixelSize();
        QVERIFY(basePixels >= 8);
        auto* box = h.window->findChild<QCheckBox*>(QStringLiteral("chkSubdirs"));
        baseTextHeight = box->fontMetrics().height();
        QStyleOptionButton option;
        option.initFrom(box);
        baseIndicator =
            box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).height();
    }

    void theLayoutGrowsWithTheDesktopsFont_data() {
        QTest::addColumn<double>("points");
        // On a large screen: the window's text as large as the desktop's (pixels at 96 dots
        // per inch, written out).
        QTest::addColumn<int>("fullPixels");
        QTest::newRow("9 pt") << 9.0 << 0;
        QTest::newRow("12 pt") << 12.0 << 0;
        QTest::newRow("13 pt") << 13.0 << 17;
        QTest::newRow("14 pt") << 14.0 << 19;
        QTest::newRow("16 pt") << 16.0 << 21;
        QTest::newRow("18 pt") << 18.0 << 24;
        QTest::newRow("28 pt") << 28.0 << 37;
    }

    void theLayoutGrowsWithTheDesktopsFont() {
        QFETCH(double, points);
        QFETCH(int, fullPixels);
        const QFont before = QApplication::font();
        QFont desktop = before;
        desktop.setPointSizeF(points);
        QApplication::setFont(desktop);
        {
            test::WindowHarness h;
            h.Open().show();
            QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
            MainWindow* window = h.window.get();
            const QRect available = window->screen()->availableGeometry();
            const bool largeScreen = available.height() >= 1440;
            auto* command2 = window->findChild<QPushButton*>(QStringLiteral("Command2"));
            auto* log = window->findChild<QWidget*>(QStringLiteral("List1"));
            if (points <= 12) {
                // "Create slideshow": Left 120, Top 3720, Width 1575, Height 375 twips.
                QCOMPARE(window->size(), QSize(416, 358));
                QCOMPARE(command2->geometry(), QRect(8, 248, 105, 25));
                QCOMPARE(window->font().pixelSize(), basePixels);
            } else {
                QVERIFY(window->font().pixelSize() > basePixels);
            }
            if (fullPixels > 0 && largeScreen) {
                QVERIFY2(window->font().pixelSize() >= fullPixels - 1,
                         qPrintable(QString::number(window->font().pixelSize())));
            }
            // Within the screen, a title bar's line of the desktop's font above it.
            const int titleBar = QFontMetrics(desktop).height();
            QVERIFY2(window->width() <= available.width() &&
                         window->height() + titleBar <= available.height(),
                     qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                    .arg(window->width())
                                    .arg(window->height())
                                    .arg(available.width())
                                    .arg(available.height())));
            // Everything but the log where the layout puts it, grown; the log whole inside
            // the window, at least two lines, and shorter only when the screen is.
            const double scale = static_cast<double>(window->width()) / 416;
            QVERIFY(std::abs(command2->y() - 248 * scale) <= 1.5);
            QVERIFY(std::abs(command2->height() - 25 * scale) <= 1.5);
            const int rowHeight = static_cast<LogView*>(log)->RowHeight();
            QVERIFY2(log->height() >= 2 * rowHeight,
                     qPrintable(QStringLiteral("%1 < 2 x %2").arg(log->height()).arg(rowHeight)));
            QVERIFY(log->geometry().bottom() < window->height());
            QVERIFY(log->height() <= 69 * scale + 1.5);
            if (std::abs(log->height() - 69 * scale) > 1.5) {
                QVERIFY(window->height() + titleBar * 2 > available.height() - titleBar);
            }
            auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
            for (int page = 0; page < 3; ++page) {
                tabs->setCurrentIndex(page);
                QCoreApplication::processEvents();
                for (QLabel* label : window->findChildren<QLabel*>()) {
                    if (label->isVisible()) {
                        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <=
                                     label->width(),
                                 qPrintable(label->objectName()));
                    }
                }
                for (QCheckBox* box : window->findChildren<QCheckBox*>()) {
                    if (!box->isVisible()) {
                        continue;
                    }
                    QStyleOptionButton option;
                    option.initFrom(box);
                    option.text = box->text();
                    const QRect text =
                        box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
                    QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) <= text.width(),
                             qPrintable(box->objectName()));
                    // The indicator grows with the text: as tall, for its font, as at the
                    // usual size.
                    const QRect indicator =
                        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
                    const double textScale =
                        static_cast<double>(box->fontMetrics().height()) / baseTextHeight;
                    QVERIFY2(std::abs(indicator.height() - baseIndicator * textScale) <=
                                 textScale + 1,
                             qPrintable(QStringLiteral("%1: %2 beside text %3")
                                            .arg(box->objectName())
                                            .arg(indicator.height())
                                            .arg(box->fontMetrics().height())));
                    if (box->parentWidget() != window) {
                        const QRect inTabs(box->mapTo(tabs, QPoint(0, 0)), box->size());
                        QVERIFY2(!inTabs.intersects(tabs->tabBar()->geometry()),
                                 qPrintable(box->objectName()));
                    }
                }
                for (QPushButton* button : window->findChildren<QPushButton*>()) {
                    QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <=
                                 button->width(),
                             qPrintable(button->objectName()));
                }
                QTabBar* row = tabs->tabBar();
                for (int tab = 0; tab < row->count(); ++tab) {
                    QVERIFY(row->fontMetrics().horizontalAdvance(row->tabText(tab)) <
                            row->tabRect(tab).width());
                    QVERIFY(row->fontMetrics().height() < row->tabRect(tab).height());
                }
            }
        }
        QApplication::setFont(before);
    }
};

QTEST_MAIN(FontTest)
#include "FontTest.moc"
