// The failure box: a path of any length wraps whole within the screen, its text is plain,
// and Ctrl+C copies the message (or what is selected of it) exactly.

#include "window/FailureBox.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QScreen>
#include <QTest>

using namespace vistrelle;

namespace {

// A path with parts of every length, one far longer than a line.
QString LongPath() {
    return QStringLiteral("/home/ann/") + QString(40, QLatin1Char('a')) + QLatin1Char('/') +
           QString(200, QLatin1Char('b')) + QStringLiteral("/été ") +
           QStringLiteral("\U0001F600").repeated(30) + QStringLiteral("/c <b>d</b>.png");
}

QString Message() {
    return QStringLiteral("A page of the slideshow could not be written.\n\nError 28: No space "
                          "left on device\nPath: \"") +
           LongPath() + QStringLiteral("\"\n\nVistrelle will now close.");
}

QLabel* Label(FailureBox& box) {
    return box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
}

} // namespace

class FailureBoxTest : public QObject {
    Q_OBJECT

private slots:
    void theBreaksComeOutAgain_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("the message") << Message();
        QTest::newRow("Windows folders") << QStringLiteral("C:\\Users\\ann\\Pictures\\x.jpg");
        QTest::newRow("pairs of UTF-16 halves") << QStringLiteral("\U0001F600").repeated(60);
        QTest::newRow("empty") << QString();
    }

    void theBreaksComeOutAgain() {
        QFETCH(QString, text);
        const QString broken = WithBreaks(text);
        QCOMPARE(WithoutBreaks(broken), text);
        // A break after every separator, and no run of 25 characters without one.
        int run = 0;
        for (qsizetype i = 0; i < broken.size(); ++i) {
            const QChar c = broken[i];
            QVERIFY2(!c.isLowSurrogate() || (i > 0 && broken[i - 1].isHighSurrogate()),
                     "a pair of halves split");
            if (c == QLatin1Char('/') || c == QLatin1Char('\\')) {
                QVERIFY(i + 1 < broken.size() && broken[i + 1] == QChar(0x200B));
            }
            run = (c == QChar(0x200B) || c.isSpace()) ? 0 : run + 1;
            QVERIFY(run <= 25);
        }
    }

    void aLongPathWrapsWholeWithinTheScreen() {
        FailureBox box(QStringLiteral("Vistrelle"), Message());
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QLabel* label = Label(box);
        QVERIFY(label != nullptr);
        QCOMPARE(label->textFormat(), Qt::PlainText); // "<b>" in a file name stays text
        const QRect available = box.screen()->availableGeometry();
        QVERIFY2(box.width() <= available.width(), qPrintable(QString::number(box.width())));
        // Every line of the wrapped text fits the label: nothing is cut off at its right.
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 100000),
                                                               Qt::TextWordWrap, label->text());
        QVERIFY2(needed.width() <= label->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(needed.width()).arg(label->width())));
        QVERIFY2(needed.height() <= label->height(),
                 qPrintable(QStringLiteral("%1 > %2").arg(needed.height()).arg(label->height())));
    }

    void ctrlCCopiesTheMessageOrTheSelection() {
        FailureBox box(QStringLiteral("Vistrelle"), Message());
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QLabel* label = Label(box);
        for (QWidget* target : {static_cast<QWidget*>(&box), static_cast<QWidget*>(label)}) {
            QApplication::clipboard()->clear();
            QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(QApplication::clipboard()->text(), Message());
        }
        // Part of the path selected: that part, without the breaks.
        const QString shown = label->text();
        const qsizetype start = shown.indexOf(QStringLiteral("Path: \"")) + 7;
        const qsizetype end = shown.indexOf(QStringLiteral("\"\n\n"), start);
        label->setSelection(static_cast<int>(start), static_cast<int>(end - start));
        QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), LongPath());
    }
};

QTEST_MAIN(FailureBoxTest)
#include "FailureBoxTest.moc"
