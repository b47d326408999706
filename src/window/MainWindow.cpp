#include "window/MainWindow.h"

#include "desktop/BuildRunThread.h"
#include "desktop/ControlTable.h"
#include "desktop/FailureMessage.h"
#include "desktop/FormLook.h"
#include "desktop/RunTitle.h"
#include "desktop/ShellFolders.h"
#include "slideshow/FileTools.h"
#include "util/FieldText.h"
#include "util/PathText.h"
#include "util/StartingValues.h"
#include "window/AccessibleNames.h"
#include "window/FailureBox.h"
#include "window/FolderDrop.h"
#include "window/FontScale.h"
#include "window/FormColours.h"
#include "window/LogModel.h"
#include "window/LogView.h"
#include "window/ProgramIcon.h"
#include "window/RunAnnouncer.h"
#include "window/Utf8Text.h"
#include "window/WholeFieldText.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace vistrelle {

namespace {

// How often new log lines are handed to List1 while a run goes on: once a frame.
constexpr int kLogIntervalMs = 16;
// A title bar's height in lines of the desktop's font, generously.
constexpr double kTitleBarLines = 1.75;

// The folder a field names, as the run would read it, when it exists; empty otherwise.
std::string ExistingFolder(const QString& field) {
    std::string folder(TrimSpaces(ToUtf8(field)));
    if (folder.empty() || !QFileInfo(FromUtf8(folder)).isDir()) {
        return std::string();
    }
    return folder;
}

// The font the window takes at the usual desktop font sizes: the classic dialog font, or the
// largest below it that the captions fit in on this system. The window's font grows from it.
int ClassicFontPixels(const QFont& desktop) {
    if (FontScale(desktop, kClassicFontPixels) == 1) {
        return kClassicFontPixels; // not needed
    }
    QWidget probe;
    BuildForm(&probe, 1);
    return probe.font().pixelSize();
}

int CheckValue(int state) {
    switch (static_cast<Qt::CheckState>(state)) {
    case Qt::Unchecked:
        return 0;
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    }
    return 0;
}

} // namespace

MainWindow::MainWindow(WindowServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), log_(new LogModel(this)),
      announcer_(nullptr), pace_(services_.announceEvery) {
    // Before any control is made: a control's interface is made (and kept) as soon as a
    // screen reader hears of it, which setting its text already does.
    InstallAccessibleInterfaces();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(FromUtf8(RunTitle(RunProgress{})));
    setWindowIcon(ProgramIcon());
    // A larger desktop font grows the whole layout with it, as a higher screen resolution
    // does, as far as the screen has room for the window.
    const QFont desktopFont = QApplication::font();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The title bar is drawn in about the desktop's font; the window must fit below it.
    const int frame = std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight),
                               static_cast<int>(FontPixels(desktopFont) * kTitleBarLines));
    const WindowFit fit =
        FitWindow(desktopFont, ClassicFontPixels(desktopFont),
                  screen != nullptr ? screen->availableGeometry().size() : QSize(), frame);
    const double scale = fit.scale;
    setFixedSize(fit.client);

    if (!services_.showFailure) {
        services_.showFailure = [this](const QString& message) {
            FailureBox box(windowTitle(), message, this);
            box.exec();
        };
    }
    if (!services_.endProgram) {
        services_.endProgram = [](int status) { QCoreApplication::exit(status); };
    }

    controls_ = BuildForm(this, scale);
    // The log gives way first where the screen is short.
    controls_.List1->resize(controls_.List1->width(), fit.logHeight);
    controls_.List1->setModel(log_);
    announcer_ = new RunAnnouncer(this);
    TakeFolderDrops(controls_.Text1);
    TakeFolderDrops(controls_.Text2);
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        KeepTextWhole(field);
    }
    controls_.cmdStart->setProperty("Tag", QString());
    FollowControls();
    connect(controls_.chkWebReady, &QCheckBox::toggled, this, &MainWindow::ShowOverviewOfWebReady);

    connect(controls_.Command1, &QPushButton::clicked, this, &MainWindow::Command1_Click);
    connect(controls_.Command2, &QPushButton::clicked, this, &MainWindow::Command2_Click);
    connect(controls_.Command3, &QPushButton::clicked, this, &MainWindow::Command3_Click);
    connect(controls_.cmdStart, &QPushButton::clicked, this, &MainWindow::cmdStart_Click);
    logTimer_.setInterval(kLogIntervalMs);
    connect(&logTimer_, &QTimer::timeout, this, &MainWindow::ShowNewLines);

    Form_Load();
}

MainWindow::~MainWindow() {
    // A run still going on stops at its next page boundary; nothing it writes is cut short.
    run_.reset();
}

// The snapshot the run reads follows every control as it changes, on this thread, so a read
// from the run's thread gives the control's state at that moment.
void MainWindow::FollowControls() {
    for (const CheckBox box : kCheckBoxes) {
        auto* control = findChild<QCheckBox*>(FromUtf8(ControlName(box)));
        settings_.Set(box, CheckValue(control->checkState()));
        connect(control, &QCheckBox::stateChanged, this,
                [this, box](int state) { settings_.Set(box, CheckValue(state)); });
    }
    for (const TextField field : kTextFields) {
        auto* control = findChild<QLineEdit*>(FromUtf8(ControlName(field)));
        settings_.Set(field, ToUtf8(control->text()));
        connect(control, &QLineEdit::textChanged, this,
                [this, field](const QString& text) { settings_.Set(field, ToUtf8(text)); });
    }
    auto* list = findChild<QComboBox*>(FromUtf8(kMediaSizeSetting.name));
    settings_.SetMediaSizeIndex(list->currentIndex());
    connect(list, &QComboBox::currentIndexChanged, this,
            [this](int index) { settings_.SetMediaSizeIndex(index); });
}

void MainWindow::ShowOverviewOfWebReady(bool webReady) {
    // A web-ready run makes the overview whatever its box says, so the box says so too; what
    // the user had chosen comes back with web-ready off.
    QCheckBox* overview = controls_.chkOverview;
    if (webReady == !overview->isEnabled()) {
        return;
    }
    if (webReady) {
        overviewChosen_ = overview->checkState();
        overview->setChecked(true);
        overview->setToolTip(FromUtf8(kOverviewWithWebReady));
        overview->setAccessibleDescription(FromUtf8(kOverviewWithWebReady));
    } else {
        overview->setCheckState(overviewChosen_);
        overview->setToolTip(QString());
        overview->setAccessibleDescription(QString());
    }
    overview->setEnabled(!webReady);
}

void MainWindow::Say(std::string_view line) {
    // Through the run's own feed, so the line stands among the run's lines in the order things
    // happened, and shown at once.
    feed_.Insert(std::string(line));
    ShowNewLines();
    announcer_->Announce(FromUtf8(line));
}

WindowHandle MainWindow::Handle() {
    return static_cast<WindowHandle>(winId());
}

void MainWindow::Form_Load() {
    try {
        ShellTools& shell = *services_.shell;
        controls_.Text1->setText(FromUtf8(shell.GetSpecialFolder(kFolderPictures, 0, 0)));
        const WindowHandle handle = Handle();
        controls_.Text2->setText(FromUtf8(JoinPath(
            shell.GetSpecialFolder(kFolderDesktop, handle, 0), starting::outputFolderName)));
        controls_.cmbMediaSize->setCurrentIndex(kMediaSizeSetting.starting);
    } catch (const Failure& failure) {
        Fail(FromUtf8(FailureMessage(failure, kLoadStep)));
    }
}

void MainWindow::Command1_Click() {
    ChooseFolderFor(controls_.Text1, kSourcePrompt);
}

void MainWindow::Command3_Click() {
    ChooseFolderFor(controls_.Text2, kOutputPrompt);
}

void MainWindow::ChooseFolderFor(QLineEdit* field, const char* prompt) {
    try {
        // The dialog gets a copy of the handle; whatever it does to it stays there.
        WindowHandle handle = Handle();
        const auto folder = services_.shell->BrowseForFolder(
            handle, prompt, kBrowseFlags, kBrowseRoot, ExistingFolder(field->text()));
        if (folder) {
            field->setText(FromUtf8(*folder));
        }
    } catch (const Failure& failure) {
        Fail(FromUtf8(FailureMessage(failure, kDialogStep)));
    }
}

void MainWindow::cmdStart_Click() {
    if (controls_.cmdStart->property("Tag").toString().isEmpty()) {
        Say(kNoSlideshowSaid); // rather than nothing at all
        return;
    }
    const std::string page = ToUtf8(controls_.cmdStart->property("Tag").toString());
    try {
        services_.shell->OpenDocument(page, Handle(), "", "", "", kShowNormal);
    } catch (const Failure& failure) {
        Fail(FromUtf8(FailureMessage(failure, kOpenStep, page)));
    }
}

void MainWindow::Command2_Click() {
    if (run_) {
        return; // the button is disabled while a run goes on
    }
    // Disabling a focused button hands the focus on to the next field, which selects all of
    // its text there: the next key press would replace the folder. Nothing holds the focus
    // during the run instead, and the button takes it back at the end.
    focusBackToCommand2_ = controls_.Command2->hasFocus();
    if (focusBackToCommand2_) {
        controls_.Command2->clearFocus();
    }
    controls_.Command2->setEnabled(false);
    if (!files_) {
        files_ = services_.random ? std::make_unique<FileTools>(*services_.random)
                                  : std::make_unique<FileTools>();
    }
    // The run's end reaches this thread as a queued call, dropped should the window be gone.
    run_ = std::make_unique<BuildRunThread>(
        settings_, feed_, *files_, services_.atPageBoundary, services_.atProgress,
        [this] { QMetaObject::invokeMethod(this, &MainWindow::RunEnded, Qt::QueuedConnection); });
    announcer_->Announce(FromUtf8(kRunStartSaid));
    pace_.Start(AnnouncementPace::Clock::now());
    logTimer_.start();
    run_->Start();
}

void MainWindow::ShowNewLines() {
    // While the run goes on, a frame never waits for its thread; once it has ended, nothing
    // else holds the feed and every last line is taken.
    TextArena lines = run_ ? feed_.TakeIfFree() : feed_.Take();
    log_->PrependLines(lines);
    if (run_) {
        feed_.GiveBack(std::move(lines)); // freed on the run's thread, never waited for here
    }
    // The title follows the run once a frame, however often the run reports.
    const QString title =
        FromUtf8(run_ ? RunTitle(run_->Progress(), closeWhenStopped_) : RunTitle(RunProgress{}));
    if (title != windowTitle()) {
        setWindowTitle(title);
    }
    if (run_ && !closeWhenStopped_) {
        if (const auto said = pace_.Next(AnnouncementPace::Clock::now(), run_->Progress())) {
            announcer_->Announce(FromUtf8(*said));
        }
    }
}

void MainWindow::RunEnded() {
    if (!run_) {
        return;
    }
    run_->Wait();
    const std::unique_ptr<BuildRunThread> run = std::move(run_);
    logTimer_.stop();
    // Every line of the run shows before anything else happens, and the title is the
    // window's own again.
    ShowNewLines();
    const RunOutcome outcome = run->Outcome();
    if (outcome.failure) {
        const QString message = FromUtf8(FailureMessage(*outcome.failure));
        // What failed, before the message box takes the focus and the program closes.
        announcer_->Announce(message.section(QStringLiteral("\n\n"), 0, 1), true);
        Fail(message);
    } else if (outcome.result.completed) {
        announcer_->Announce(FromUtf8(kRunDoneSaid));
        controls_.cmdStart->setProperty("Tag", FromUtf8(outcome.result.firstPagePath));
        controls_.Command2->setEnabled(true);
        // Unless the user has put the focus somewhere else in the meantime.
        if (focusBackToCommand2_ && focusWidget() == nullptr) {
            controls_.Command2->setFocus(Qt::OtherFocusReason);
        }
    }
    emit runFinished();
    if (closeWhenStopped_ && !outcome.failure) {
        close();
    }
}

void MainWindow::Fail(const QString& message) {
    if (run_) {
        run_->RequestStop();
    }
    services_.showFailure(message);
    services_.endProgram(1);
}

bool MainWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // The desktop's colour scheme changed: the controls that keep its colours follow.
    if (event->type() == QEvent::ApplicationPaletteChange) {
        ColourForm(this);
    }
    return handled;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (run_) {
        // The run stops at its next page boundary, then the window closes. A clip being
        // converted takes a moment to end: the close is seen and heard to be taken at once.
        if (!closeWhenStopped_) {
            closeWhenStopped_ = true;
            run_->RequestStop();
            Say(kRunStoppingSaid);
        }
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace vistrelle
