// Every caption of the window readable under a light and a dark desktop palette, measured
// from the rendered pixels: at least 4.5:1 between a caption's text and what it stands on.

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
#include <map>

using namespace vistrelle;

namespace {

double Luminance(QColor c) {
    auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double Contrast(QColor a, QColor b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text in `area` of `shot`: its background is the colour most of the
// area has, its text the pixel that stands out most from that.
double CaptionContrast(const QImage& shot, QRect area) {
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[shot.pixel(x, y)];
        }
    }
    QRgb background = 0;
    int most = 0;
    for (const auto& [colour, count] : counts) {
        if (count > most) {
            most = count;
            background = colour;
        }
    }
    double best = 1;
    for (const auto& [colour, count] : counts) {
        best = std::max(best, Contrast(QColor(colour), QColor(background)));
    }
    return best;
}

// A dark desktop palette, as qt6ct's "darker" scheme gives one.
QPalette DarkPalette() {
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(238, 238, 238);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::AlternateBase, window);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, window);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Light, QColor(90, 90, 90));
        p.setColor(group, QPalette::Midlight, QColor(70, 70, 70));
        p.setColor(group, QPalette::Mid, QColor(45, 45, 45));
        p.setColor(group, QPalette::Dark, QColor(25, 25, 25));
        p.setColor(group, QPalette::Shadow, QColor(10, 10, 10));
        p.setColor(group, QPalette::Highlight, QColor(42, 130, 218));
        p.setColor(group, QPalette::HighlightedText, Qt::black);
        p.setColor(group, QPalette::BrightText, Qt::red);
    }
    return p;
}

} // namespace

class PaletteTest : public QObject {
    Q_OBJECT

private slots:
    void everyCaptionIsReadable_data() {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
        QTest::newRow("dark after start") << "dark after start";
    }

    void everyCaptionIsReadable() {
        QFETCH(QString, scheme);
        const QPalette before = QApplication::palette();
        const QPalette light = QApplication::style()->standardPalette();
        QApplication::setPalette(scheme == "light" ? light : DarkPalette());
        if (scheme == "dark after start") {
            QApplication::setPalette(light);
        }
        {
            test::WindowHarness h;
            h.Open().show();
            QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
            if (scheme == "dark after start") {
                QApplication::setPalette(DarkPalette()); // the desktop's scheme changes
            }
            MainWindow* window = h.window.get();
            auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
            for (int page = 0; page < 3; ++page) {
                tabs->setCurrentIndex(page);
                QCoreApplication::processEvents();
                const QImage shot = window->grab().toImage();
                auto check = [&](const QString& what, QWidget* widget, QRect area) {
                    const QRect inWindow(widget->mapTo(window, area.topLeft()), area.size());
                    const double contrast = CaptionContrast(shot, inWindow);
                    QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1 on page %2: %3:1")
                                                             .arg(what)
                                                             .arg(page + 1)
                                                             .arg(contrast, 0, 'f', 2)));
                };
                for (QLabel* label : window->findChildren<QLabel*>()) {
                    if (label->isVisible()) {
                        check(label->objectName(), label, label->rect());
                    }
                }
                for (QCheckBox* box : window->findChildren<QCheckBox*>()) {
                    if (box->isVisible()) {
                        QStyleOptionButton option;
                        option.initFrom(box);
                        option.text = box->text();
                        check(box->objectName(), box,
                              box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option,
                                                           box));
                    }
                }
                for (QPushButton* button : window->findChildren<QPushButton*>()) {
                    QStyleOptionButton option;
                    option.initFrom(button);
                    check(button->objectName(), button,
                          button->style()->subElementRect(QStyle::SE_PushButtonContents, &option,
                                                          button));
                }
                // The window's own colours stay; the desktop's show whole where they are kept.
                QCOMPARE(shot.pixelColor(2, 2), QColor(192, 255, 192));
                QCOMPARE(shot.pixelColor(tabs->mapTo(window, QPoint(300, 130))),
                         QColor(192, 192, 255));
                const QPalette desktop = QApplication::palette();
                for (QCheckBox* box : tabs->findChildren<QCheckBox*>()) {
                    QCOMPARE(box->palette().color(QPalette::Window),
                             desktop.color(QPalette::Window));
                    QCOMPARE(box->palette().color(QPalette::WindowText),
                             desktop.color(QPalette::WindowText));
                }
                QTabBar* row = tabs->tabBar();
                for (int tab = 0; tab < row->count(); ++tab) {
                    check(row->tabText(tab), row, row->tabRect(tab).adjusted(3, 3, -3, -3));
                }
            }
        }
        QApplication::setPalette(before);
    }
};

QTEST_MAIN(PaletteTest)
#include "PaletteTest.moc"
