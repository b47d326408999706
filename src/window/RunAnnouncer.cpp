/*
 * Speaks the window's messages to assistive technology through a widget that takes up no room.
 * Announce stores the text first and then raises the accessibility events; a client that reacts by
 * querying AnnouncerAccessible gets the stored text from the widget, as name or as text content.
 */
#include "window/RunAnnouncer.h"

#include "window/ShownText.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace vistrelle {

namespace {

class AnnouncerAccessible : public QAccessibleWidget, public ShownText {
public:
    explicit AnnouncerAccessible(RunAnnouncer* announcer)
        : QAccessibleWidget(announcer, QAccessible::StatusBar) {}

    QString Shown() const override { return static_cast<RunAnnouncer*>(widget())->Text(); }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? Shown() : QAccessibleWidget::text(t);
    }
    using ShownText::text;
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast must come before the conversion to void*: with two bases, the text interface
        // may lie at another address than the object itself.
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : QAccessibleWidget::interface_cast(type);
    }
};

} // namespace

QAccessibleInterface* MakeAnnouncerInterface(RunAnnouncer* announcer) {
    return new AnnouncerAccessible(announcer);
}

RunAnnouncer::RunAnnouncer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RunAnnouncer"));
    setGeometry(0, 0, 0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // An explicit hide keeps it hidden when the parent is shown, until the first Announce.
    hide();
}

void RunAnnouncer::Announce(const QString& text, bool urgent) {
    const QString before = text_;
    text_ = text;
    // Hidden and shown again, so every announcement is a fresh "showing", even of a text said
    // before; the name change comes first, so whoever reacts to either reads the new text.
    hide();
    setAccessibleName(text);
    // An unchanged name may raise no event of its own, so a repeated text sends one here.
    if (before == text) {
        QAccessibleEvent renamed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
    // Replaces everything from offset 0: "Creating the slideshow" to "DONE!" reports 22 characters
    // removed and 5 inserted.
    QAccessibleTextUpdateEvent changed(this, 0, before, text);
    QAccessible::updateAccessibility(&changed);
    show();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(this, text);
    announcement.setPoliteness(urgent ? QAccessible::AnnouncementPoliteness::Assertive
                                      : QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&announcement);
#else
    (void)urgent;
#endif
}

} // namespace vistrelle
