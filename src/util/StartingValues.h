#pragma once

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

// The entries of cmbMediaSize; a position is the player's DisplaySize value, so the order is
// part of the page format.
inline constexpr std::array<std::string_view, 8> kMediaSizeEntries = {
    "Default", "Half size",   "Double Size", "Full screen",
    "Fit in",  "1/16 screen", "1/4 screen",  "1/2 screen",
};

} // namespace vistrelle
