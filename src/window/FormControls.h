#pragma once

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vistrelle {

class LogView;
class TabControl;

// The controls of the main window, named as the window names them.
struct FormControls {
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QCheckBox* chkSubdirs = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPushButton* Command3 = nullptr;
    QCheckBox* chkCopyImages = nullptr;
    TabControl* SSTab1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* cmdStart = nullptr;
    LogView* List1 = nullptr;
    QCheckBox* chkUseTrans = nullptr;
    QLineEdit* txtTransitionDuration = nullptr;
    QCheckBox* chkAutoMove = nullptr;
    QLineEdit* txtRotationDuration = nullptr;
    QCheckBox* chkIncludeFilenameInSlide = nullptr;
    QCheckBox* chkShuffle = nullptr;
    QCheckBox* chkFitHoriz = nullptr;
    QCheckBox* chkFitVertic = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* cmbMediaSize = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtBGColor = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txtBorderSize = nullptr;
};

// Creates every control of the main window on `form`, with its name, caption, starting state,
// place, colours and focus order; places and font grow by `scale` (FontScale). cmbMediaSize
// gets its entries but no selection yet.
FormControls BuildForm(QWidget* form, double scale = 1);

} // namespace vistrelle
