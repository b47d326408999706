// A larger desktop font grows the window's layout and font together, so nothing clips; at the
// usual sizes the window stays pixel for pixel as it is laid out.

#include "WindowHarness.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cmath>

using namespace vistrelle;

class FontTest : public QObject {
    Q_OBJECT

    int basePixels = 0;

private slots:
    // The window's font at the usual desktop font.
    void initTestCase() {
        test::WindowHarness h;
        basePixels = h.Open().font().pixelSize();
        QVERIFY(basePixels >= 8);
    }

    void theLayoutGrowsWithTheDesktopsFont_data() {
        QTest::addColumn<double>("points");
        QTest::addColumn<double>("scale"); // written out, not taken from the code
        QTest::newRow("9 pt") << 9.0 << 1.0;
        QTest::newRow("12 pt") << 12.0 << 1.0;
        QTest::newRow("14 pt") << 14.0 << 14.0 / 12;
        QTest::newRow("16 pt") << 16.0 << 16.0 / 12;
        QTest::newRow("18 pt") << 18.0 << 1.5;
    }

    void theLayoutGrowsWithTheDesktopsFont() {
        QFETCH(double, points);
        QFETCH(double, scale);
        const QFont before = QApplication::font();
        QFont desktop = before;
        desktop.setPointSizeF(points);
        QApplication::setFont(desktop);
        {
            test::WindowHarness h;
            h.Open().show();
            QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
            MainWindow* window = h.window.get();
            auto grown = [&](int pixels) { return static_cast<int>(std::lround(pixels * scale)); };
            QCOMPARE(window->size(), QSize(grown(416), grown(358)));
            // "Create slideshow": Left 120, Top 3720, Width 1575, Height 375 twips.
            auto* command2 = window->findChild<QPushButton*>(QStringLiteral("Command2"));
            QCOMPARE(command2->geometry(), QRect(grown(8), grown(248), grown(105), grown(25)));
            // The font grows with the layout.
            QVERIFY2(window->font().pixelSize() >= grown(basePixels) - 1,
                     qPrintable(QString::number(window->font().pixelSize())));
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
