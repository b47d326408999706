#pragma once

#include <QString>
#include <QWidget>

class QAccessibleInterface;

namespace vistrelle {

// Says what a run is doing to a screen reader: a status object of the window, with no size
// and nothing to paint, whose text is the latest announcement. Qt 6.4 passes no announcement
// event and no table change on to AT-SPI, so each announcement goes out as the events it does
// pass: the object's name and text change and it shows anew (what screen readers present for
// status and notification objects); Qt 6.8 and later also send it as an announcement.
class RunAnnouncer : public QWidget {
    Q_OBJECT
public:
    explicit RunAnnouncer(QWidget* parent = nullptr);

    // `text` is said once; the same text twice is said twice. `urgent` for a failure.
    void Announce(const QString& text, bool urgent = false);

    // The latest announcement; empty before the first.
    QString Text() const { return text_; }

private:
    QString text_;
};

// The announcer as assistive technology sees it: a status bar whose name and text are the
// latest announcement.
QAccessibleInterface* MakeAnnouncerInterface(RunAnnouncer* announcer);

} // namespace vistrelle
