// How far a run has got, in the window's title, and closing the window in the middle of a
// long copy: the run stops between two chunks, leaves nothing under the copy's name, and the
// pages it leaves still lead to the closing page.

#include "WindowHarness.h"
#include "desktop/RunTitle.h"
#include "support/PageFixtures.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <set>

using namespace vistrelle;

namespace {

QString ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// The pages from show0.html on, following each page's link, up to the closing page; where
// the chain breaks, the last entry says so.
QStringList FollowChain(const QString& folder) {
    QStringList chain;
    std::set<QString> seen;
    QString page = QStringLiteral("show0.html");
    // Today's pages name the page they lead to in their rel="next" link.
    static const QRegularExpression link(
        QStringLiteral("<link rel=\"next\" href=\"(show[0-9]+\\.html)\">"));
    while (seen.insert(page).second) {
        chain << page;
        const QString text = ReadAll(folder + "/" + page);
        if (text.isEmpty()) {
            return chain << QStringLiteral("(missing)");
        }
        if (text.contains(QStringLiteral("<title>END OF SLIDESHOW</title>"))) {
            return chain;
        }
        const QRegularExpressionMatch match = link.match(text);
        if (!match.hasMatch()) {
            return chain << QStringLiteral("(leads nowhere)");
        }
        page = match.captured(1);
    }
    return chain << QStringLiteral("(loops)");
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Runs ffmpeg with `arguments`; whether it made what it was asked for.
bool Ffmpeg(const QString& ffmpeg, const QStringList& arguments) {
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(ffmpeg, QStringList{"-nostdin", "-v", "error", "-y"} + arguments);
    return run.waitForFinished(120000) && run.exitStatus() == QProcess::NormalExit &&
           run.exitCode() == 0;
}

// A title's count of web-ready files finished and the clip's percentage (-1 before ffmpeg has
// told it), or {-1, -1}. The page count beside them is 0, or 1 while the second clip is
// waited for.
std::pair<int, int> Converting(const QString& title) {
    static const QRegularExpression converting(QStringLiteral(
        "^Vistrelle \u2014 [01] of 2, converting ([0-9]+) of 2(?: \\(clip ([0-9]+)%\\))?$"));
    const QRegularExpressionMatch match = converting.match(title);
    if (!match.hasMatch()) {
        return {-1, -1};
    }
    return {match.captured(1).toInt(),
            match.captured(2).isEmpty() ? -1 : match.captured(2).toInt()};
}

bool HasLine(const test::WindowHarness& h, const std::string& line) {
    const std::vector<std::string> lines = h.Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

class ProgressTest : public QObject {
    Q_OBJECT

private slots:
    void theTitleCountsWithGroupedDigits_data() {
        QTest::addColumn<quint64>("slide");
        QTest::addColumn<quint64>("count");
        QTest::addColumn<quint64>("copied");
        QTest::addColumn<quint64>("size");
        // Web-ready files begun, finished and to make, and the clip's percentage.
        QTest::addColumn<QList<int>>("converting");
        QTest::addColumn<QString>("title");
        const QString v = QStringLiteral("Vistrelle");
        const QList<int> none{0, 0, 0, -1};
        QTest::newRow("not counted yet") << 0ull << 0ull << 0ull << 0ull << none << v;
        QTest::newRow("first") << 0ull << 3ull << 0ull << 0ull << none << v + " \u2014 0 of 3";
        QTest::newRow("thousands")
            << 12345ull << 100000ull << 0ull << 0ull << none << v + " \u2014 12,345 of 100,000";
        QTest::newRow("millions") << 999ull << 1000000ull << 0ull << 0ull << none
                                  << v + " \u2014 999 of 1,000,000";
        QTest::newRow("a small copy")
            << 2ull << 10ull << 100ull << 15999999ull << none << v + " \u2014 2 of 10";
        QTest::newRow("a large copy") << 2ull << 10ull << 1234567890ull << 4294967296ull << none
                                      << v + " \u2014 2 of 10 (1,234 of 4,294 MB)";
        // Counted as they finish: every conversion begun at once is none done.
        QTest::newRow("all begun, none done")
            << 0ull << 10ull << 0ull << 0ull << QList<int>{10, 0, 10, -1}
            << v + " \u2014 0 of 10, converting 0 of 10";
        QTest::newRow("a clip under way")
            << 0ull << 10ull << 0ull << 0ull << QList<int>{4, 3, 10, 42}
            << v + " \u2014 0 of 10, converting 3 of 10 (clip 42%)";
        QTest::newRow("thousands to make")
            << 5ull << 2000ull << 0ull << 0ull << QList<int>{1500, 1234, 1999, 0}
            << v + " \u2014 5 of 2,000, converting 1,234 of 1,999 (clip 0%)";
        QTest::newRow("all made") << 7ull << 10ull << 0ull << 0ull << QList<int>{10, 10, 10, -1}
                                  << v + " \u2014 7 of 10";
    }

    void theTitleCountsWithGroupedDigits() {
        QFETCH(quint64, slide);
        QFETCH(quint64, count);
        QFETCH(quint64, copied);
        QFETCH(quint64, size);
        QFETCH(QList<int>, converting);
        QFETCH(QString, title);
        RunProgress progress{static_cast<std::size_t>(slide), static_cast<std::size_t>(count),
                             copied, size};
        progress.converting = static_cast<std::size_t>(converting[0]);
        progress.converted = static_cast<std::size_t>(converting[1]);
        progress.convertCount = static_cast<std::size_t>(converting[2]);
        progress.clipPercent = converting[3];
        QCOMPARE(QString::fromStdString(RunTitle(progress)), title);
        // However far the run had got, once a close has asked it to stop.
        QCOMPARE(QString::fromStdString(RunTitle(progress, true)),
                 QStringLiteral("Vistrelle \u2014 stopping"));
        QCOMPARE(GroupDigits(1000), "1,000");
        QCOMPARE(GroupDigits(18446744073709551615ull), "18,446,744,073,709,551,615");
    }

    void theTitleFollowsARunAndComesBack() {
        QTemporaryDir tmp;
        for (const char* name : {"a.png", "b.gif", "c.jpg"}) {
            WriteFile(tmp.path() + "/src/" + name, "not really a picture");
        }
        test::WindowHarness h;
        h.Open().show();
        h.window->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(tmp.path() + "/src");
        h.window->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(tmp.path() + "/out");
        QSignalSpy titles(h.window.get(), &QWidget::windowTitleChanged);
        QSignalSpy finished(h.window.get(), &MainWindow::runFinished);
        h.gate.HoldAt(3); // after the second page
        QTest::mouseClick(h.window->findChild<QPushButton*>(QStringLiteral("Command2")),
                          Qt::LeftButton);
        QVERIFY(h.gate.WaitUntilHeld());
        QTRY_COMPARE(h.window->windowTitle(), QStringLiteral("Vistrelle \u2014 2 of 3"));
        h.gate.Release();
        QVERIFY(finished.wait(60000));
        QCOMPARE(h.window->windowTitle(), QStringLiteral("Vistrelle"));
        // Only whole titles, each a step of the run: no title is set twice in a row.
        for (qsizetype i = 1; i < titles.size(); ++i) {
            QVERIFY(titles[i][0] != titles[i - 1][0]);
        }
        QCOMPARE(titles.last()[0].toString(), QStringLiteral("Vistrelle"));
    }

    // Two clips made web-ready: the title counts the first once it is finished, and tells how
    // far the clip under way has got as ffmpeg converts it; a close then says at once that the
    // run is stopping, and ends the conversion still under way.
    void theTitleFollowsAWebReadyRunOfTwoClips() {
        const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        if (ffmpeg.isEmpty()) {
            QSKIP("needs the ffmpeg program (Debian: ffmpeg)");
        }
        QTemporaryDir tmp;
        const QString src = tmp.path() + "/src";
        QVERIFY(QDir().mkpath(src));
        // a.avi converts in a moment; b.avi, the same sixteen times over (copied, not encoded
        // again, so it costs nothing to make), goes on long after it however fast the machine,
        // and is stopped before its end.
        QVERIFY(Ffmpeg(ffmpeg, {"-f", "lavfi", "-i", "testsrc=size=320x180:rate=10:duration=20",
                                "-c:v", "mpeg4", "file:" + src + "/a.avi"}));
        QVERIFY(Ffmpeg(ffmpeg, {"-stream_loop", "15", "-i", "file:" + src + "/a.avi", "-c", "copy",
                                "file:" + src + "/b.avi"}));

        test::WindowHarness h;
        h.Open().show();
        h.window->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(src);
        h.window->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(tmp.path() + "/out");
        h.window->findChild<QCheckBox*>(QStringLiteral("chkWebReady"))->setChecked(true);
        QSignalSpy titles(h.window.get(), &QWidget::windowTitleChanged);
        QSignalSpy finished(h.window.get(), &MainWindow::runFinished);
        QTest::mouseClick(h.window->findChild<QPushButton*>(QStringLiteral("Command2")),
                          Qt::LeftButton);
        // Each new count and percentage the title has shown, in order.
        const auto seen = [&] {
            std::vector<std::pair<int, int>> steps;
            for (const QList<QVariant>& title : titles) {
                const auto step = Converting(title[0].toString());
                if (step.first >= 0 && (steps.empty() || steps.back() != step)) {
                    steps.push_back(step);
                }
            }
            return steps;
        };
        // Until b.avi's percentage has grown after a.avi was counted.
        const auto grown = [&] {
            const auto steps = seen();
            return std::count_if(steps.begin(), steps.end(), [](const auto& step) {
                       return step.first == 1 && step.second >= 0;
                   }) >= 2;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(grown(), qPrintable("b.avi's percentage growing in the title"),
                                  120000);
        const auto steps = seen();
        QVERIFY2(!steps.empty() && steps.front().first == 0,
                 qPrintable(titles.last()[0].toString()));
        // Only ever forward: the count once a.avi is done, then b.avi's percentage as it
        // converts. (Before that the percentage is of a.avi, and for the moment between a.avi's
        // end and its count, already of b.avi.)
        for (std::size_t i = 1; i < steps.size(); ++i) {
            QVERIFY(steps[i].first >= steps[i - 1].first);
            if (steps[i].first == 1 && steps[i - 1].first == 1) {
                QVERIFY(steps[i].second > steps[i - 1].second);
            }
        }
        // The log shows its lines a frame after the title at most, when the run's thread
        // held them at the moment.
        QTRY_VERIFY_WITH_TIMEOUT(HasLine(h, "Converting 1 of 2: a.avi"), 60000);

        QVERIFY(!h.window->close());
        QCOMPARE(h.window->windowTitle(), QStringLiteral("Vistrelle \u2014 stopping"));
        QVERIFY(finished.wait(120000));
        QTRY_VERIFY(!h.window->isVisible());
        QVERIFY(!HasLine(h, "Converting 2 of 2: b.avi"));
        QVERIFY(h.ending.empty());
    }

    // A 4 GB video with "Copy images": the copy goes on chunk by chunk (slowed down here, as a
    // slow disk would), the title shows how far it has got, and a close stops it at once.
    void closingDuringALargeCopyStopsItAtOnce() {
        QTemporaryDir tmp;
        const QString src = tmp.path() + "/src";
        const QString out = tmp.path() + "/out";
        WriteFile(src + "/a.jpg", "a small picture");
        // Sparse: 4 GB long with a little data every 64 MB, so it costs no disk space.
        constexpr qint64 kSize = qint64{4} << 30;
        {
            QFile big(src + "/big.avi");
            QVERIFY(big.open(QIODevice::WriteOnly));
            for (qint64 at = 0; at < kSize; at += qint64{64} << 20) {
                QVERIFY(big.seek(at));
                big.write("data", 4);
            }
            QVERIFY(big.resize(kSize));
        }
        // An earlier, longer run left pages here that a stopped run must never lead to.
        for (const char* stale : {"show1.html", "show2.html", "show3.html"}) {
            WriteFile(out + "/" + stale, "<a href=\"show3.html\">a stale page</a>");
        }

        test::WindowHarness h;
        std::atomic<int> copyReports{0};
        std::atomic<bool> closed{false};
        std::atomic<int> reportsAfterClose{0};
        h.progress = [&](const RunProgress& progress) {
            if (progress.copyBytes == static_cast<std::uint64_t>(kSize)) {
                ++copyReports;
                if (closed) {
                    ++reportsAfterClose;
                }
                QThread::msleep(20);
            }
        };
        h.Open().show();
        h.window->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(src);
        h.window->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(out);
        h.window->findChild<QCheckBox*>(QStringLiteral("chkCopyImages"))->setChecked(true);
        QSignalSpy finished(h.window.get(), &MainWindow::runFinished);
        QTest::mouseClick(h.window->findChild<QPushButton*>(QStringLiteral("Command2")),
                          Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(copyReports >= 3, 60000);
        QTRY_VERIFY(
            h.window->windowTitle().startsWith(QStringLiteral("Vistrelle \u2014 1 of 2 (")));
        QVERIFY(h.window->windowTitle().endsWith(QStringLiteral(" of 4,294 MB)")));

        QVERIFY(!h.window->close()); // the run stops first
        closed = true;
        QVERIFY(finished.wait(60000));
        // The copy ends with the chunk under way when the close came: at most one more chunk
        // can have begun in the moment between the close and the flag above. A chunk is a few
        // megabytes, so that is a fraction of a second on any disk; how long it takes is the
        // benchmark's to measure, not a timed test's.
        QVERIFY2(
            reportsAfterClose <= 1,
            qPrintable(QStringLiteral("%1 chunks after the close").arg(reportsAfterClose.load())));
        const int reportsAtEnd = copyReports;
        QTest::qWait(50);
        QCOMPARE(copyReports.load(), reportsAtEnd);
        QTRY_VERIFY(!h.window->isVisible());
        QCOMPARE(h.window->windowTitle(), QStringLiteral("Vistrelle"));
        QVERIFY(h.ending.empty());

        // Nothing under the copy's name; the chain from the first page ends at once.
        QVERIFY(!QFile::exists(out + "/big.avi"));
        QCOMPARE(FollowChain(out), (QStringList{"show0.html", "show1.html"}));
        QVERIFY(QFile::exists(out + "/a.jpg"));
    }
};

QTEST_MAIN(ProgressTest)
#include "ProgressTest.moc"
