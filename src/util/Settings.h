#pragma once

#include <string>
#include <string_view>

namespace vistrelle {

// The window's check boxes that a build run reads, named as the controls are.
enum class CheckBox {
    chkSubdirs,
    chkCopyImages,
    chkShuffle,
    chkFitHoriz,
    chkFitVertic,
    chkUseTrans,
    chkAutoMove,
    chkIncludeFilenameInSlide,
};

// The window's text fields that a build run reads.
enum class TextField {
    Text1,
    Text2,
    txtTransitionDuration,
    txtRotationDuration,
    txtBGColor,
    txtBorderSize,
};

inline constexpr CheckBox kCheckBoxes[] = {
    CheckBox::chkSubdirs,   CheckBox::chkCopyImages,
    CheckBox::chkShuffle,   CheckBox::chkFitHoriz,
    CheckBox::chkFitVertic, CheckBox::chkUseTrans,
    CheckBox::chkAutoMove,  CheckBox::chkIncludeFilenameInSlide,
};

inline constexpr TextField kTextFields[] = {
    TextField::Text1,
    TextField::Text2,
    TextField::txtTransitionDuration,
    TextField::txtRotationDuration,
    TextField::txtBGColor,
    TextField::txtBorderSize,
};

// A check box's value: 0 not ticked, 1 ticked, 2 grayed. Only 1 counts as on.
inline bool IsOn(int checkValue) {
    return checkValue == 1;
}

std::string_view ControlName(CheckBox box);
std::string_view ControlName(TextField field);

// Where a build run takes its settings from. Every value is asked for at the moment the run
// needs it, so a change made between two pages shows in the later page.
class SettingsReader {
public:
    virtual ~SettingsReader() = default;

    virtual int Value(CheckBox box) = 0;
    // The field's text as typed, UTF-8.
    virtual std::string Text(TextField field) = 0;
    // The selected position of cmbMediaSize: 0 to 7, or -1 when nothing is selected.
    virtual int MediaSizeIndex() = 0;
};

} // namespace vistrelle
