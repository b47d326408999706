#pragma once

#include <QString>
#include <QWidget>
#include <array>

class QAccessibleInterface;

namespace vistrelle {

// One announcement as assistive technology sees it: a notification whose name and text are
// what it says, with no size and nothing to paint.
class RunNotice : public QWidget {
    Q_OBJECT
public:
    explicit RunNotice(QWidget* parent);
    QString Text() const { return text_; }
    void SetText(const QString& text) { text_ = text; }

private:
    QString text_;
};

// Says what a run is doing to a screen reader without moving the focus: the window's status
// bar, with no size and nothing to paint, whose name and text are the latest announcement.
//
// Readers present a notification when it shows, wherever the focus is; a status bar's name
// and text they read only when asked ("speak status bar"), and its changes Orca drops unless
// it has the focus. So each announcement also shows a notice of the status bar's, the next of
// a few in turn: a reader that takes the first of two quick announcements late still finds it
// under its own object, not renamed to the second. Qt 6.8 and later also send it as an
// announcement event.
class RunAnnouncer : public QWidget {
    Q_OBJECT
public:
    explicit RunAnnouncer(QWidget* parent = nullptr);

    // `text` is said once; the same text twice is said twice. `urgent` for a failure.
    void Announce(const QString& text, bool urgent = false);

    // The latest announcement; empty before the first.
    QString Text() const { return text_; }

    // The notice that shows the latest announcement; none before the first.
    const RunNotice* Showing() const { return showing_; }

private:
    QString text_;
    std::array<RunNotice*, 4> notices_{};
    std::size_t next_ = 0;
    RunNotice* showing_ = nullptr;
};

// The announcer as assistive technology sees it: a status bar whose name and text are the
// latest announcement.
QAccessibleInterface* MakeAnnouncerInterface(RunAnnouncer* announcer);
// A notice: a notification whose name and text are its announcement.
QAccessibleInterface* MakeNoticeInterface(RunNotice* notice);

} // namespace vistrelle
