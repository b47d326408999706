// Whole runs clicked in the window, over folders made by the test: the button, the log, the
// Tag, settings read as the controls hold them page by page, closing during a run, and a run
// that fails.

#include "WindowHarness.h"
#include "slideshow/ShowFileList.h"
#include "support/PageFixtures.h"
#include "window/RunAnnouncer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <functional>
#include <sys/stat.h>

using namespace vistrelle;

namespace {

struct Folders {
    QTemporaryDir tmp;

    std::string Path(const std::string& relative) const {
        return tmp.path().toStdString() + "/" + relative;
    }
    void Write(const std::string& relative) const {
        const QString path = QString::fromStdString(Path(relative));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not really a picture");
    }
    static std::string Read(const std::string& path) {
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::ReadOnly)) {
            return "(cannot read " + path + ")";
        }
        return file.readAll().toStdString();
    }
    // Less the list of the show's files that a run keeps beside the pages.
    QStringList List(const std::string& relative) const {
        QStringList names =
            QDir(QString::fromStdString(Path(relative)))
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        names.removeAll(QString::fromUtf8(ShowFileList::kFileName.data(),
                                          static_cast<qsizetype>(ShowFileList::kFileName.size())));
        return names;
    }
};

using test::PicturePage;
using Page = test::WindowPage;

std::vector<std::string> Reversed(std::vector<std::string> lines) {
    std::reverse(lines.begin(), lines.end());
    return lines;
}

// The log of a run over one folder with the given files, oldest line first.
std::vector<std::string> RunLog(const std::string& folder, std::vector<std::string> slides) {
    std::vector<std::string> lines(10, "Searching files in " + folder + " ...");
    lines.push_back("Found " + std::to_string(slides.size()) + " files.");
    for (std::size_t i = 0; i < slides.size(); ++i) {
        lines.push_back(slides[i] + " -> show" + std::to_string(i) + ".html");
    }
    lines.push_back("Adding last slide...");
    lines.push_back("DONE!");
    return lines;
}

} // namespace

class RunTest : public QObject {
    Q_OBJECT

private:
    static QPushButton* Button(test::WindowHarness& h, const char* name) {
        return h.window->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    static QLineEdit* Field(test::WindowHarness& h, const char* name) {
        return h.window->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    static QString QtName(std::string_view name) {
        return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    }
    static QCheckBox* Box(test::WindowHarness& h, std::string_view name) {
        return h.window->findChild<QCheckBox*>(QtName(name));
    }
    static void SetFolders(test::WindowHarness& h, const std::string& source,
                           const std::string& output) {
        Field(h, "Text1")->setText(QString::fromStdString(source));
        Field(h, "Text2")->setText(QString::fromStdString(output));
    }
    static bool ClickAndWait(test::WindowHarness& h) {
        QSignalSpy finished(h.window.get(), &MainWindow::runFinished);
        QTest::mouseClick(Button(h, "Command2"), Qt::LeftButton);
        return finished.wait(60000);
    }

private slots:
    // The window writes the pages for today's browsers, whose video pages play the clip in an
    // HTML5 player, and finds today's formats only with their box ticked.
    void videoPagesHoldTheFallbackAndTodaysFormatsAreAskedFor() {
        Folders f;
        f.Write("src/clip.mov");
        f.Write("src/phone.mp4");
        test::WindowHarness h;
        h.Open().show();
        QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
        SetFolders(h, f.Path("src"), f.Path("out"));
        QVERIFY(ClickAndWait(h));
        QCOMPARE(f.List("out"),
                 QStringList({"show0.html", "show1.html", "slides0.js", "slideshow.js"}));
        const std::string page = Folders::Read(f.Path("out/show0.html"));
        QVERIFY(page.find("<video src=\"" + f.Path("src/clip.mov") + "\"") != std::string::npos);
        QVERIFY(page.find("<script src=\"slideshow.js\" defer></script>") != std::string::npos);

        Box(h, "chkModernFormats")->setChecked(true);
        QVERIFY(ClickAndWait(h));
        QCOMPARE(f.List("out"), QStringList({"show0.html", "show1.html", "show2.html", "slides0.js",
                                             "slideshow.js"}));
        QVERIFY(Folders::Read(f.Path("out/show1.html")).find("phone.mp4</title>") !=
                std::string::npos);
    }

    // Folders typed relative to the window's current folder are joined to it, as the CLI joins
    // them: a page names its picture by a path that a browser cannot read against the page's
    // own folder.
    void relativeFoldersAreJoinedToTheCurrentFolder() {
        Folders f;
        f.Write("src/a1.png");
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QString::fromStdString(f.Path(""))));
        test::WindowHarness h;
        h.Open().show();
        QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
        SetFolders(h, "src", "relout");
        const bool finished = ClickAndWait(h);
        QDir::setCurrent(previous);
        QVERIFY(finished);
        // The picture lies outside the output folder, so the page names it by the joined path
        // (a copy inside it would be named relatively, as the folder may move).
        const std::string page = Folders::Read(f.Path("relout/show0.html"));
        QVERIFY2(page.find("src=\"" + f.Path("src/a1.png") + "\"") != std::string::npos,
                 page.c_str());
        QCOMPARE(h.Tag(), QString::fromStdString(f.Path("relout/show0.html")));
    }

    void aWholeRunAndASecondOne() {
        Folders f;
        for (const char* name : {"a.png", "b.gif", "c.jpg"}) {
            f.Write(std::string("src/") + name);
        }
        f.Write("src2/d.jpg");
        test::WindowHarness h;
        h.Open().show();
        QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
        SetFolders(h, f.Path("src"), f.Path("out"));

        h.gate.HoldAt(1); // before the first slide
        QSignalSpy finished(h.window.get(), &MainWindow::runFinished);
        QTest::mouseClick(Button(h, "Command2"), Qt::LeftButton);
        QVERIFY(!Button(h, "Command2")->isEnabled());
        QVERIFY(h.gate.WaitUntilHeld());
        // While the run goes on: the button stays disabled, the Tag keeps its value, and the
        // log shows what the run has done so far.
        QVERIFY(!Button(h, "Command2")->isEnabled());
        QCOMPARE(h.Tag(), QString());
        QTRY_COMPARE(h.Lines().size(), std::size_t{11});
        QCOMPARE(h.Lines().front(), std::string("Found 3 files."));
        QVERIFY(h.window->RunGoingOn());
        h.gate.Release();
        QVERIFY(finished.wait(60000));

        QVERIFY(Button(h, "Command2")->isEnabled());
        QVERIFY(!h.window->RunGoingOn());
        QCOMPARE(h.Tag(), QString::fromStdString(f.Path("out/show0.html")));
        const auto first = Reversed(RunLog(f.Path("src"), {"b.gif", "c.jpg", "a.png"}));
        QCOMPARE(h.Lines(), first);
        QCOMPARE(f.List("out"), QStringList({"show0.html", "show1.html", "show2.html", "show3.html",
                                             "slides0.js", "slideshow.js"}));
        const std::string names[] = {"b.gif", "c.jpg", "a.png"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(Folders::Read(f.Path("out/show" + std::to_string(i) + ".html")),
                     PicturePage({i + 1, 3, names[i], f.Path("src/" + names[i]),
                                  i < 2 ? f.Path("src/" + names[i + 1]) : ""}));
        }
        QCOMPARE(Folders::Read(f.Path("out/show3.html")), test::TodayClosingPage("3", "0", "2"));

        // A second run, from other folders: its lines go above the first run's, and "START
        // IT" opens the first run's page until the second one is done.
        SetFolders(h, f.Path("src2"), f.Path("out2"));
        h.gate.HoldAt(1);
        QTest::mouseClick(Button(h, "Command2"), Qt::LeftButton);
        QVERIFY(h.gate.WaitUntilHeld());
        h.shell.calls.clear();
        QTest::mouseClick(Button(h, "cmdStart"), Qt::LeftButton);
        QCOMPARE(h.shell.calls,
                 std::vector<std::string>{"OpenDocument(\"" + f.Path("out/show0.html") + "\", " +
                                          h.Handle() + ", \"\", \"\", \"\", 1)"});
        h.gate.Release();
        QVERIFY(finished.wait(60000));
        auto both = Reversed(RunLog(f.Path("src2"), {"d.jpg"}));
        both.insert(both.end(), first.begin(), first.end());
        QCOMPARE(h.Lines(), both);
        QCOMPARE(h.Tag(), QString::fromStdString(f.Path("out2/show0.html")));
        QVERIFY(h.ending.empty());
    }

    // Space and Enter on "Create slideshow" run it, and the focus comes back to the button:
    // pressing either again runs again, and no field is typed into on the way.
    void theFocusComesBackToTheButtonThatStartedTheRun() {
        Folders f;
        f.Write("src/a.png");
        test::WindowHarness h;
        h.Open().show();
        h.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
        SetFolders(h, f.Path("src"), f.Path("out"));
        QPushButton* command2 = Button(h, "Command2");
        command2->setFocus(Qt::TabFocusReason);
        QSignalSpy finished(h.window.get(), &MainWindow::runFinished);
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            const int runs = static_cast<int>(finished.count());
            QTest::keyClick(QApplication::focusWidget(), key);
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), runs + 1, 60000);
            QCOMPARE(QApplication::focusWidget(), command2);
            for (QLineEdit* field : h.window->findChildren<QLineEdit*>()) {
                QVERIFY2(!field->hasSelectedText(), qPrintable(field->objectName()));
            }
        }
        QCOMPARE(Field(h, "Text2")->text(), QString::fromStdString(f.Path("out")));
        QCOMPARE(Field(h, "Text1")->text(), QString::fromStdString(f.Path("src")));
        QVERIFY(h.ending.empty());
        const auto lines = h.Lines();
        QCOMPARE(lines.front(), std::string("DONE!"));
        QCOMPARE(std::count(lines.begin(), lines.end(), std::string("DONE!")), 4);
    }

    // The user who moves the focus during a run keeps it where they put it.
    void theFocusStaysWhereTheUserPutItDuringARun() {
        Folders f;
        f.Write("src/a.png");
        test::WindowHarness h;
        h.Open().show();
        h.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
        SetFolders(h, f.Path("src"), f.Path("out"));
        Button(h, "Command2")->setFocus(Qt::TabFocusReason);
        h.gate.HoldAt(1);
        QSignalSpy finished(h.window.get(), &MainWindow::runFinished);
        QTest::keyClick(Button(h, "Command2"), Qt::Key_Space);
        QVERIFY(h.gate.WaitUntilHeld());
        QCOMPARE(QApplication::focusWidget(), nullptr);
        Field(h, "txtBGColor")->setFocus(Qt::MouseFocusReason);
        h.gate.Release();
        QVERIFY(finished.wait(60000));
        QCOMPARE(QApplication::focusWidget(), Field(h, "txtBGColor"));
    }

    void aSettingChangedBetweenTwoPagesShowsOnlyInLaterPages() {
        Folders f;
        for (const char* name : {"a.png", "b.gif", "c.jpg"}) {
            f.Write(std::string("src/") + name);
        }
        test::WindowHarness h;
        h.Open().show();
        SetFolders(h, f.Path("src"), f.Path("out"));
        h.gate.HoldAt(2); // after the first page
        QSignalSpy finished(h.window.get(), &MainWindow::runFinished);
        QTest::mouseClick(Button(h, "Command2"), Qt::LeftButton);
        QVERIFY(h.gate.WaitUntilHeld());

        QLineEdit* colour = Field(h, "txtBGColor");
        colour->selectAll();
        QTest::keyClicks(colour, "000000");
        QTest::mouseClick(Box(h, "chkIncludeFilenameInSlide"), Qt::LeftButton);
        // Read once before the first page: no effect on this run.
        Box(h, "chkFitHoriz")->setChecked(true);
        Box(h, "chkFitVertic")->setChecked(false);
        Box(h, "chkShuffle")->setChecked(true);
        h.gate.Release();
        QVERIFY(finished.wait(60000));

        const std::string names[] = {"b.gif", "c.jpg", "a.png"};
        for (int i = 0; i < 3; ++i) {
            Page page{i + 1, 3, names[i], f.Path("src/" + names[i]),
                      i < 2 ? f.Path("src/" + names[i + 1]) : ""};
            if (i > 0) {
                page.background = "000000";
                page.caption = true;
            }
            QCOMPARE(Folders::Read(f.Path("out/show" + std::to_string(i) + ".html")),
                     PicturePage(page));
        }
    }

    void everySettingIsReadFromItsControl() {
        test::WindowHarness h;
        h.Open();
        SettingsReader& settings = h.window->Settings();
        for (const CheckBox box : kCheckBoxes) {
            QCheckBox* control = Box(h, ControlName(box));
            QVERIFY(control != nullptr);
            control->setTristate(true);
            for (const auto& [state, value] : {std::pair{Qt::Checked, 1},
                                               {Qt::Unchecked, 0},
                                               {Qt::PartiallyChecked, 2},
                                               {Qt::Checked, 1}}) {
                control->setCheckState(state);
                QCOMPARE(settings.Value(box), value);
            }
            // Changing one box changes no other.
            control->setCheckState(Qt::Unchecked);
            for (const CheckBox other : kCheckBoxes) {
                QCOMPARE(settings.Value(other), Box(h, ControlName(other))->isChecked() ? 1 : 0);
            }
        }
        for (const TextField field : kTextFields) {
            // As typed: spaces kept, UTF-8.
            const QString name = QtName(ControlName(field));
            const QString text = QStringLiteral("  %1 ë \u00A0").arg(name);
            QLineEdit* control = h.window->findChild<QLineEdit*>(name);
            QVERIFY(control != nullptr);
            control->setText(text);
            QCOMPARE(settings.Text(field), text.toStdString());
        }
        auto* sizes = h.window->findChild<QComboBox*>(QStringLiteral("cmbMediaSize"));
        for (const int index : {7, 3, -1, 0}) {
            sizes->setCurrentIndex(index);
            QCOMPARE(settings.MediaSizeIndex(), index);
        }
    }

    void startItFollowsTheLastCompletedRun() {
        Folders f;
        f.Write("src/only.jpg");
        QDir().mkpath(QString::fromStdString(f.Path("empty")));
        test::WindowHarness h;
        h.Open();
        SetFolders(h, f.Path("src"), f.Path("out"));
        QVERIFY(ClickAndWait(h));
        h.shell.calls.clear();
        QTest::mouseClick(Button(h, "cmdStart"), Qt::LeftButton);
        QTest::mouseClick(Button(h, "cmdStart"), Qt::LeftButton);
        const std::string call = "OpenDocument(\"" + f.Path("out/show0.html") + "\", " +
                                 h.Handle() + ", \"\", \"\", \"\", 1)";
        QCOMPARE(h.shell.calls, (std::vector<std::string>{call, call}));

        // A run that finds nothing leaves nothing to open.
        SetFolders(h, f.Path("empty"), f.Path("out"));
        QVERIFY(ClickAndWait(h));
        QCOMPARE(h.Tag(), QString());
        h.shell.calls.clear();
        QTest::mouseClick(Button(h, "cmdStart"), Qt::LeftButton);
        QVERIFY(h.shell.calls.empty());
    }

    void closingDuringARunStopsItAtAPageBoundary() {
        Folders f;
        for (const char* name : {"a.png", "b.gif", "c.jpg"}) {
            f.Write(std::string("src/") + name);
        }
        test::WindowHarness h;
        h.Open().show();
        QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
        SetFolders(h, f.Path("src"), f.Path("out"));
        h.gate.HoldAt(2); // after the first page
        QSignalSpy finished(h.window.get(), &MainWindow::runFinished);
        QTest::mouseClick(Button(h, "Command2"), Qt::LeftButton);
        QVERIFY(h.gate.WaitUntilHeld());
        QVERIFY(!h.window->close()); // not yet: the run is still on
        QVERIFY(h.window->isVisible());
        // Seen and heard at once, while the run is still held where it was.
        const auto stopping = [&] {
            const std::vector<std::string> lines = h.Lines();
            return std::count(lines.begin(), lines.end(), "Stopping...");
        };
        QCOMPARE(h.window->windowTitle(), QStringLiteral("Vistrelle \u2014 stopping"));
        QCOMPARE(h.Lines().front(), "Stopping...");
        QCOMPARE(h.window->findChild<RunAnnouncer*>()->Text(), QStringLiteral("Stopping..."));
        QVERIFY(!h.window->close()); // taken once
        QCOMPARE(stopping(), 1);
        h.gate.Release();
        QVERIFY(finished.wait(60000));
        QTRY_VERIFY(!h.window->isVisible());
        // The page written before stays whole, and the page it leads to closes the show, as
        // does the page that every page's End leads to.
        QCOMPARE(f.List("out"), (QStringList{"show0.html", "show1.html", "show3.html", "slides0.js",
                                             "slideshow.js"}));
        QCOMPARE(Folders::Read(f.Path("out/show3.html")), test::TodayClosingPage("3", "0", "0"));
        QCOMPARE(Folders::Read(f.Path("out/show0.html")),
                 PicturePage({1, 3, "b.gif", f.Path("src/b.gif"), f.Path("src/c.jpg")}));
        QCOMPARE(Folders::Read(f.Path("out/show1.html")), test::TodayClosingPage("1", "0", "0"));
        QCOMPARE(h.Tag(), QString());
        QVERIFY(h.ending.empty());
    }

    // The message says which step failed, the error, the path (quoted, so an empty one shows
    // as such) and that the program closes now.
    void aFailureMessageSaysWhatHappened() {
        struct Case {
            const char* how;
            std::function<void(Folders&)> arrange;
            std::string text2; // relative to the temporary folder, or as typed when blank
            std::string step;
            int number;
            std::string path;
        };
        const Case cases[] = {
            {"an output folder below a file", [](Folders& f) { f.Write("afile"); }, "afile/slides",
             "The output folder could not be created.", ENOTDIR, "afile/slides"},
            {"a blank output folder", [](Folders&) {}, " ",
             "The output folder could not be created.", ENOENT, ""},
            {"an empty output folder", [](Folders&) {}, "",
             "The output folder could not be created.", ENOENT, ""},
            {"a media file that is gone when it is copied", [](Folders&) {}, "out",
             "A media file could not be copied into the output folder.", ENOENT, "src/a.png"},
        };
        for (const Case& c : cases) {
            Folders f;
            f.Write("src/a.png");
            c.arrange(f);
            test::WindowHarness h;
            // Before its copy, the picture goes.
            h.progress = [&](const RunProgress&) {
                QFile::remove(QString::fromStdString(f.Path("src/a.png")));
            };
            h.Open();
            const bool blank = c.text2.find_first_not_of(' ') == std::string::npos;
            SetFolders(h, f.Path("src"), blank ? c.text2 : f.Path(c.text2));
            Box(h, "chkCopyImages")->setChecked(true);
            QVERIFY2(ClickAndWait(h), c.how);
            QVERIFY2(h.ending.size() == 2, c.how);
            const std::string path = c.path.empty() ? "" : f.Path(c.path);
            const std::string description = std::strerror(c.number);
            QCOMPARE(h.ending[0], "message: " + c.step + "\n\nError " + std::to_string(c.number) +
                                      ": " + description + "\nPath: \"" + path +
                                      "\"\n\nVistrelle will now close.");
            QCOMPARE(h.ending[1], std::string("exit 1"));
        }
    }

    void aFailingRunIsShownThenEndsTheProgram() {
        Folders f;
        for (const char* name : {"a.png", "b.gif", "c.jpg"}) {
            f.Write(std::string("src/") + name);
        }
        // The second page cannot be written: a folder has its name.
        QDir().mkpath(QString::fromStdString(f.Path("out/show1.html")));
        test::WindowHarness h;
        h.Open();
        SetFolders(h, f.Path("src"), f.Path("out"));
        QVERIFY(ClickAndWait(h));
        QCOMPARE(h.ending,
                 (std::vector<std::string>{
                     "message: A page of the slideshow could not be written.\n\nError " +
                         std::to_string(EISDIR) + ": " + std::strerror(EISDIR) + "\nPath: \"" +
                         f.Path("out/show1.html") + "\"\n\nVistrelle will now close.",
                     "exit 1",
                 }));
        // What was done before the failure stays, and the button stays disabled.
        QVERIFY(!Button(h, "Command2")->isEnabled());
        QCOMPARE(h.Tag(), QString());
        QCOMPARE(h.Lines().front(), std::string("c.jpg -> show1.html"));
        // The show's list ends where its pages do; the closing page could not take the
        // folder's name.
        QCOMPARE(f.List("out"),
                 QStringList({"show0.html", "show1.html", "slides0.js", "slideshow.js"}));
        QCOMPARE(Folders::Read(f.Path("out/show0.html")),
                 PicturePage({1, 3, "b.gif", f.Path("src/b.gif"), f.Path("src/c.jpg")}));
    }
};

QTEST_MAIN(RunTest)
#include "RunTest.moc"
