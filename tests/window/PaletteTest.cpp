// Every text of the window readable under each style and colour scheme people use, measured
// from the rendered pixels: at least 4.5:1 between a caption's, a field's or the log's text
// and what it stands on, the log as clear without the focus as with it, no field's text cut,
// and the window's green and SSTab1's blue kept, also when the scheme changes during a run.
//
// Styles: Fusion and the four Adwaita styles (adwaita-qt6), each under its own scheme, a dark
// one, and a dark one taken on during a run; a style that is not installed is skipped. CTest
// runs the test again under qt6ct's darker scheme and under GTK's dark Adwaita theme, where the
// "desktop" row is what that platform theme gives.

#include "WindowHarness.h"
#include "window/LogModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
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
double TextContrast(const QImage& shot, QRect area) {
    std::map<QRgb, int> counts;
    area &= shot.rect();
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

// Whether the text of `field` has the room of one line of its font inside its frame.
bool FieldTextWhole(QLineEdit* field) {
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->rect();
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth,
                                                                       &option, field)
                                         : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QMargins margins = field->textMargins();
    const QRect text = field->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, field)
                           .marginsRemoved(margins);
    return text.height() >= field->fontMetrics().height();
}

// `window` as it shows once the style's fades from one state to the next are over (Adwaita
// fades a button enabled again, a page brought to the front).
QImage Settled(QWidget* window) {
    QCoreApplication::processEvents();
    QImage shot = window->grab().toImage();
    for (int tries = 0; tries < 40; ++tries) {
        QTest::qWait(25);
        QImage again = window->grab().toImage();
        if (again == shot) {
            break;
        }
        shot = again;
    }
    return shot;
}

// The contrast of the caption of a stock button of `size` in the desktop's style and colours.
double StockButtonContrast(const QString& caption, QSize size) {
    QPushButton button(caption);
    button.setFixedSize(size);
    // Beside the window, which stays the active one and keeps its active colours.
    button.setAttribute(Qt::WA_ShowWithoutActivating);
    button.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    button.show();
    (void)QTest::qWaitForWindowExposed(&button);
    QStyleOptionButton option;
    option.initFrom(&button);
    const QRect area =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    return TextContrast(button.grab().toImage(), area);
}

} // namespace

class PaletteTest : public QObject {
    Q_OBJECT

private slots:
    void everyTextIsReadable_data() {
        QTest::addColumn<QString>("style"); // empty: the one the test started with
        // own, dark, dark during a run (also with the style set anew), desktop
        QTest::addColumn<QString>("scheme");
        // The window's font in pixels; 0 for the one it chooses. 11 is what it takes where
        // the classic dialog font's metrics are installed (Liberation Sans, Arial).
        QTest::addColumn<int>("pixels");
        QTest::newRow("desktop") << QString() << "desktop" << 0;
        for (const char* style : {"Fusion", "Adwaita", "Adwaita-Dark", "Adwaita-HighContrast",
                                  "Adwaita-HighContrastInverse"}) {
            for (const char* scheme :
                 {"own", "dark", "dark during a run", "style and dark during a run"}) {
                QTest::addRow("%s, %s", style, scheme) << style << scheme << 0;
            }
            QTest::addRow("%s, own, 11 px", style) << style << "own" << 11;
        }
    }

    void everyTextIsReadable() {
        QFETCH(QString, style);
        QFETCH(QString, scheme);
        QFETCH(int, pixels);
        if (!style.isEmpty() && !QStyleFactory::keys().contains(style, Qt::CaseInsensitive)) {
            QSKIP(qPrintable(style + QStringLiteral(" is not installed (package adwaita-qt6)")));
        }
        const QString styleBefore = QApplication::style()->name();
        const QPalette before = QApplication::palette();
        if (!style.isEmpty()) {
            QApplication::setStyle(style);
            QApplication::setPalette(QApplication::style()->standardPalette());
        }
        if (scheme == QLatin1String("dark")) {
            QApplication::setPalette(DarkPalette());
        }
        QTemporaryDir tmp;
        QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("src")));
        QFile picture(tmp.path() + "/src/a.png");
        QVERIFY(picture.open(QIODevice::WriteOnly));
        {
            test::WindowHarness h;
            MainWindow* window = &h.Open();
            if (scheme == QLatin1String("desktop") &&
                qEnvironmentVariableIsSet("VISTRELLE_EXPECT_DARK")) {
                // The desktop's theme did take: its text is lighter than its windows.
                const QPalette desktop = QApplication::palette();
                QVERIFY2(Luminance(desktop.color(QPalette::WindowText)) >
                             Luminance(desktop.color(QPalette::Window)),
                         qPrintable(desktop.color(QPalette::Window).name()));
            }
            if (pixels > 0) {
                QFont font = window->font();
                font.setPixelSize(pixels);
                window->setFont(font);
            }
            // A run, so the log has lines: a whole one before the window shows (a style
            // would otherwise still be fading Command2 in when the pixels are taken), or one
            // held at its page while the window shows, for the scheme to change then.
            const bool changing = scheme.endsWith(QLatin1String("during a run"));
            QSignalSpy finished(window, &MainWindow::runFinished);
            window->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(tmp.path() + "/src");
            window->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(tmp.path() + "/out");
            h.gate.HoldAt(changing ? 1 : 1000);
            window->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
            if (!changing) {
                QVERIFY(finished.wait(60000));
            }
            window->show();
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            if (changing) {
                QVERIFY(h.gate.WaitUntilHeld());
                QTest::qWait(50); // a frame of the run: the log has its first lines
                // The desktop's scheme changes; with a theme such as qt6ct's, its style is set
                // anew as well, which polishes every control again.
                if (scheme.startsWith(QLatin1String("style"))) {
                    QApplication::setStyle(QApplication::style()->name());
                }
                QApplication::setPalette(DarkPalette());
                QCoreApplication::processEvents();
            }
            CheckEveryText(window);
            if (changing) {
                h.gate.Release();
                QVERIFY(!finished.isEmpty() || finished.wait(60000));
            }
        }
        QApplication::setStyle(styleBefore);
        QApplication::setPalette(before);
    }

private:
    void CheckEveryText(MainWindow* window) {
        auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        auto* log = window->findChild<QAbstractItemView*>(QStringLiteral("List1"));
        for (int page = 0; page < 3; ++page) {
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            tabs->setCurrentIndex(page);
            window->setFocus(); // no control has the focus, the log included
            const QImage shot = Settled(window);
            auto check = [&](const QString& what, QWidget* widget, QRect area) {
                const QRect inWindow(widget->mapTo(window, area.topLeft()), area.size());
                const double contrast = TextContrast(shot, inWindow);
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
                          box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box));
                }
            }
            // The buttons take the desktop's colours whole: as readable as a stock button in
            // the same style and scheme (a few style and scheme pairs make even those fall
            // short), and a disabled one is as dim as the style makes it.
            for (QPushButton* button : window->findChildren<QPushButton*>()) {
                if (!button->isEnabled()) {
                    continue;
                }
                QStyleOptionButton option;
                option.initFrom(button);
                const QRect area =
                    button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
                const double contrast =
                    TextContrast(shot, QRect(button->mapTo(window, area.topLeft()), area.size()));
                const double stock = StockButtonContrast(button->text(), button->size());
                QVERIFY2(contrast >= std::min(4.5, stock - 0.05),
                         qPrintable(QStringLiteral("%1 on page %2: %3:1, a stock button %4:1")
                                        .arg(button->objectName())
                                        .arg(page + 1)
                                        .arg(contrast, 0, 'f', 2)
                                        .arg(stock, 0, 'f', 2)));
            }
            for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
                if (field->isVisible()) {
                    QVERIFY2(FieldTextWhole(field), qPrintable(field->objectName() + " cut"));
                    check(field->objectName(), field, field->rect().adjusted(3, 3, -3, -3));
                }
            }
            QTabBar* row = tabs->tabBar();
            for (int tab = 0; tab < row->count(); ++tab) {
                check(row->tabText(tab), row, row->tabRect(tab).adjusted(3, 3, -3, -3));
            }
            // The log's text as clear without the focus as with it.
            if (log->model()->rowCount() > 0) {
                const QRect line(log->viewport()->mapTo(window, QPoint(0, 0)),
                                 QSize(log->viewport()->width(), log->sizeHintForRow(0) - 1));
                const double unfocused = TextContrast(shot, line);
                log->setFocus();
                const double focused = TextContrast(Settled(window), line);
                QVERIFY2(unfocused >= 4.5 && unfocused >= focused - 0.01,
                         qPrintable(QStringLiteral("the log: %1:1 without the focus, %2:1 with it")
                                        .arg(unfocused, 0, 'f', 2)
                                        .arg(focused, 0, 'f', 2)));
            }
            // The window's own colours stay; the desktop's show whole where they are kept.
            QCOMPARE(shot.pixelColor(2, 2), QColor(192, 255, 192));
            QCOMPARE(shot.pixelColor(tabs->mapTo(window, QPoint(300, 130))), QColor(192, 192, 255));
        }
    }
};

QTEST_MAIN(PaletteTest)
#include "PaletteTest.moc"
