#include "window/AccessibleNames.h"

#include "desktop/FormLook.h"
#include "window/FormControls.h"
#include "window/LineEditAccessible.h"
#include "window/ListChoiceAccessible.h"
#include "window/LogAccessible.h"
#include "window/LogView.h"
#include "window/RunAnnouncer.h"
#include "window/Utf8Text.h"

#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <mutex>
#include <utility>

namespace vistrelle {

namespace {

QAccessibleInterface* MakeInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("vistrelle::LogView")) {
        return new LogAccessible(static_cast<LogView*>(object));
    }
    if (className == QLatin1String("vistrelle::RunAnnouncer")) {
        return MakeAnnouncerInterface(static_cast<RunAnnouncer*>(object));
    }
    if (className == QLatin1String("vistrelle::RunNotice")) {
        return MakeNoticeInterface(static_cast<RunNotice*>(object));
    }
    // The window is a frame, as readers look for one to say its title and find its status
    // bar; Qt gives a window of plain widgets no role of its own.
    if (className == QLatin1String("vistrelle::MainWindow")) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    // Text fields read whole (LineEditAccessible.h says why Qt's own do not).
    if (className == QLatin1String("QLineEdit")) {
        return new LineEditAccessible(static_cast<QLineEdit*>(object));
    }
    // Qt names a drop-down list after its entry on this system, not after its label.
    if (className == QLatin1String("QComboBox") && !static_cast<QComboBox*>(object)->isEditable()) {
        return new ListChoiceAccessible(static_cast<QComboBox*>(object));
    }
    return nullptr;
}

} // namespace

void NameForScreenReaders(const FormControls& c) {
    InstallAccessibleInterfaces();
    // A label names the field listed right after it, for the keyboard and screen readers.
    for (const ControlPlace& control : kControls) {
        if (const std::size_t buddy = BuddyOf(control); buddy != kNoBuddy) {
            static_cast<QLabel*>(c.ByName(control.name))->setBuddy(c.ByName(kControls[buddy].name));
        }
    }
    // "Use transition effects with a duration of [3]": the check box's caption reads as the
    // field's label.
    c.txtTransitionDuration->setAccessibleName(c.chkUseTrans->text());
    c.txtRotationDuration->setAccessibleName(c.chkAutoMove->text());
    // The two "..." buttons say on hover what they say to a screen reader.
    for (const auto& [button, what] :
         {std::pair{c.Command1, kCommand1Name}, std::pair{c.Command3, kCommand3Name}}) {
        button->setAccessibleName(FromUtf8(what));
        button->setToolTip(FromUtf8(what));
    }
    AnnounceChoices(c.cmbMediaSize);
    c.List1->setAccessibleName(FromUtf8(kList1Name));
}

void InstallAccessibleInterfaces() {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&MakeInterface); });
}

} // namespace vistrelle
