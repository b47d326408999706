#pragma once

#include "util/Settings.h"

#include <array>
#include <string_view>

namespace vistrelle {

// What every start of the program shows; the command-line tool uses the same values as its
// defaults so both front ends build the same slideshow from the same folder.
namespace starting {
inline constexpr bool chkSubdirs = false;
inline constexpr bool chkCopyImages = false;
inline constexpr bool chkShuffle = false;
inline constexpr bool chkFitHoriz = false;
inline constexpr bool chkFitVertic = true;
inline constexpr bool chkUseTrans = true;
inline constexpr bool chkAutoMove = true;
inline constexpr bool chkIncludeFilenameInSlide = false;
inline constexpr std::string_view txtTransitionDuration = "3";
inline constexpr std::string_view txtRotationDuration = "12";
inline constexpr std::string_view txtBGColor = "FFFFFF";
inline constexpr std::string_view txtBorderSize = "0";
inline constexpr int cmbMediaSize = 0;
// Appended to the desktop folder for the output folder field.
inline constexpr std::string_view outputFolderName = "Slidehsow";
} // namespace starting

// The same by control; the folder fields start empty until the window fills them.
constexpr bool StartingCheck(CheckBox box) {
    switch (box) {
    case CheckBox::chkSubdirs:
        return starting::chkSubdirs;
    case CheckBox::chkCopyImages:
        return starting::chkCopyImages;
    case CheckBox::chkShuffle:
        return starting::chkShuffle;
    case CheckBox::chkFitHoriz:
        return starting::chkFitHoriz;
    case CheckBox::chkFitVertic:
        return starting::chkFitVertic;
    case CheckBox::chkUseTrans:
        return starting::chkUseTrans;
    case CheckBox::chkAutoMove:
        return starting::chkAutoMove;
    case CheckBox::chkIncludeFilenameInSlide:
        return starting::chkIncludeFilenameInSlide;
    }
    return false;
}

constexpr std::string_view StartingText(TextField field) {
    switch (field) {
    case TextField::Text1:
    case TextField::Text2:
        return {};
    case TextField::txtTransitionDuration:
        return starting::txtTransitionDuration;
    case TextField::txtRotationDuration:
        return starting::txtRotationDuration;
    case TextField::txtBGColor:
        return starting::txtBGColor;
    case TextField::txtBorderSize:
        return starting::txtBorderSize;
    }
    return {};
}

// The entries of cmbMediaSize; a position is the player's DisplaySize value, so the order is
// part of the page format.
inline constexpr std::array<std::string_view, 8> kMediaSizeEntries = {
    "Default", "Half size",   "Double Size", "Full screen",
    "Fit in",  "1/16 screen", "1/4 screen",  "1/2 screen",
};

} // namespace vistrelle
