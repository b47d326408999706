#pragma once

#include <QMessageBox>
#include <QString>

namespace vistrelle {

// The box that shows a failure: the message as plain text (a file name is never markup),
// wrapped within the screen however long a path in it is, selectable, and copied by Ctrl+C
// as it is: the selection, or the whole message when nothing is selected.
class FailureBox : public QMessageBox {
    Q_OBJECT
public:
    FailureBox(const QString& title, const QString& message, QWidget* parent = nullptr);

    // What Ctrl+C copies now.
    QString CopiedText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString message_;
};

// `message` with a break allowed after every folder separator and within any long run of
// characters, so the text wraps where a plain line break could not; the breaks are zero-width
// spaces, which WithoutBreaks takes out again.
QString WithBreaks(const QString& message);
QString WithoutBreaks(QString text);

} // namespace vistrelle
