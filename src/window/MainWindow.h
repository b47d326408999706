#pragma once

#include "desktop/AnnouncementPace.h"
#include "desktop/LogFeed.h"
#include "desktop/SettingsSnapshot.h"
#include "window/FormControls.h"
#include "window/WindowServices.h"

#include <QTimer>
#include <QWidget>
#include <memory>
#include <string_view>

namespace vistrelle {

class BuildRunThread;
class FileTools;
class LogModel;
class RunAnnouncer;

// frmMain, the program's one window: the folder fields, the settings on the pages of SSTab1,
// "Create slideshow", "START IT" and the log List1. A build run goes on a thread of its own;
// the window stays responsive, shows the log as it grows and hands the run each setting as its
// control holds it at the moment the run asks.
//
// Every control can be found by its name (findChild); cmdStart's property "Tag" holds the
// first page of the last completed run.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Runs Form_Load before returning, so the window is ready to show.
    explicit MainWindow(WindowServices services, QWidget* parent = nullptr);
    ~MainWindow() override;

    const FormControls& Controls() const { return controls_; }
    // The lines of List1, newest first.
    const LogModel& LogLines() const { return *log_; }
    // The settings as a build run reads them.
    SettingsReader& Settings() { return settings_; }
    bool RunGoingOn() const { return run_ != nullptr; }

signals:
    // A build run has ended: completed (Tag set, button enabled), stopped, or failed.
    void runFinished();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void cmdStart_Click();

private:
    void Form_Load();
    void FollowControls();
    // The overview box while web-ready is `webReady`: ticked and disabled, or as chosen.
    void ShowOverviewOfWebReady(bool webReady);
    // `line` in the log and to a screen reader, at once.
    void Say(std::string_view line);
    WindowHandle Handle();
    // The "..." buttons: the folder dialog, opened at the folder `field` names when it
    // exists; a chosen folder goes into `field`, a cancelled dialog leaves it as it is.
    void ChooseFolderFor(QLineEdit* field, const char* prompt);
    void ShowNewLines();
    void RunEnded();
    // Shows `message` and ends the program: a failed step is never gone on from.
    void Fail(const QString& message);

    WindowServices services_;
    FormControls controls_;
    SettingsSnapshot settings_;
    LogFeed feed_;
    LogModel* log_;
    RunAnnouncer* announcer_;
    AnnouncementPace pace_;
    QTimer logTimer_;
    std::unique_ptr<FileTools> files_;
    std::unique_ptr<BuildRunThread> run_;
    bool closeWhenStopped_ = false;
    bool focusBackToCommand2_ = false;
    Qt::CheckState overviewChosen_ = Qt::Unchecked;
};

} // namespace vistrelle
