/*
 * Passes text to assistive technology through invisible widgets. Announce stores the text, reports
 * the change on the announcer, then hides the current notice and shows the next from a ring. The
 * accessible interfaces hold no text of their own: they call back into their widget on each query,
 * so the text must be set before the event that makes a reader ask.
 */
#include "window/RunAnnouncer.h"

#include "window/ShownText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <functional>

namespace vistrelle {

namespace {

// Something that only says a text: named after it, and read through a text interface.
class SayingAccessible : public QAccessibleWidget, public ShownText {
public:
    SayingAccessible(QWidget* widget, QAccessible::Role role, std::function<QString()> text)
        : QAccessibleWidget(widget, role), text_(std::move(text)) {}

    QString Shown() const override { return text_(); }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? Shown() : QAccessibleWidget::text(t);
    }
    using ShownText::text;
    // The cast picks the text interface's own base subobject; with several bases, a bare `this`
    // turned into void* could point at the wrong one.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : QAccessibleWidget::interface_cast(type);
    }

private:
    std::function<QString()> text_;
};

void MakeInvisible(QWidget* widget) {
    widget->setGeometry(0, 0, 0, 0);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setFocusPolicy(Qt::NoFocus);
}

} // namespace

QAccessibleInterface* MakeAnnouncerInterface(RunAnnouncer* announcer) {
    return new SayingAccessible(announcer, QAccessible::StatusBar,
                                [announcer] { return announcer->Text(); });
}

QAccessibleInterface* MakeNoticeInterface(RunNotice* notice) {
    return new SayingAccessible(notice, QAccessible::Notification,
                                [notice] { return notice->Text(); });
}

RunNotice::RunNotice(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RunNotice"));
    MakeInvisible(this);
    // An explicit hide keeps Qt from showing the notice along with its parent, so it shows only
    // when Announce says so.
    hide();
}

RunAnnouncer::RunAnnouncer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RunAnnouncer"));
    MakeInvisible(this);
    // The announcer, as Qt parent, deletes the notices; the array only points to them.
    for (RunNotice*& notice : notices_) {
        notice = new RunNotice(this);
    }
}

void RunAnnouncer::Announce(const QString& text, bool urgent) {
    const QString before = text_;
    text_ = text;
    // The status bar reads the latest announcement whenever it is asked.
    if (before != text) {
        QAccessibleEvent renamed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
        // Position 0 with both full texts reports the whole text as replaced.
        QAccessibleTextUpdateEvent changed(this, 0, before, text);
        QAccessible::updateAccessibility(&changed);
    }
    // The notice before goes; the next one is named before it shows, so whoever reacts to its
    // showing reads this announcement, even one said before.
    if (showing_ != nullptr) {
        showing_->hide();
    }
    showing_ = notices_[next_];
    // Slots run 0, 1, 2, 3, 0, so a notice keeps its text until the fourth announcement after its
    // own.
    next_ = (next_ + 1) % notices_.size();
    showing_->SetText(text);
    showing_->show();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(this, text);
    // Urgency takes effect only here; the notice and the status bar are the same either way.
    announcement.setPoliteness(urgent ? QAccessible::AnnouncementPoliteness::Assertive
                                      : QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&announcement);
#else
    (void)urgent;
#endif
}

} // namespace vistrelle
