/*
 * Gives the name of a check box or text field as text, spelled like its enumerator, through one
 * switch for each enum. The views refer to string literals, so they stay valid for the whole run.
 */
#include "util/Settings.h"

namespace vistrelle {

std::string_view ControlName(CheckBox box) {
    switch (box) {
    case CheckBox::chkSubdirs:
        return "chkSubdirs";
    case CheckBox::chkCopyImages:
        return "chkCopyImages";
    case CheckBox::chkShuffle:
        return "chkShuffle";
    case CheckBox::chkFitHoriz:
        return "chkFitHoriz";
    case CheckBox::chkFitVertic:
        return "chkFitVertic";
    case CheckBox::chkUseTrans:
        return "chkUseTrans";
    case CheckBox::chkAutoMove:
        return "chkAutoMove";
    case CheckBox::chkIncludeFilenameInSlide:
        return "chkIncludeFilenameInSlide";
    }
    // Reached by a value that matches no case, which gets an empty view.
    return {};
}

std::string_view ControlName(TextField field) {
    switch (field) {
    case TextField::Text1:
        return "Text1";
    case TextField::Text2:
        return "Text2";
    case TextField::txtTransitionDuration:
        return "txtTransitionDuration";
    case TextField::txtRotationDuration:
        return "txtRotationDuration";
    case TextField::txtBGColor:
        return "txtBGColor";
    case TextField::txtBorderSize:
        return "txtBorderSize";
    }
    // As for the check boxes, an unmatched value ends here with an empty view.
    return {};
}

} // namespace vistrelle
