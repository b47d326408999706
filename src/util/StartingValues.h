#pragma once

#include "util/Settings.h"

#include <array>
#include <string_view>

namespace vistrelle {

// What every start of the program shows; the command-line tool uses the same values as its
// defaults so both front ends build the same slideshow from the same folder. The check boxes,
// text fields and the list start as the settings table says; the folder fields start empty until
// the window fills them.
constexpr bool StartingCheck(CheckBox box) {
    return SettingOf(box).starting;
}

constexpr std::string_view StartingText(TextField field) {
    return SettingOf(field).starting;
}

namespace starting {
// Appended to the desktop folder for the output folder field.
inline constexpr std::string_view outputFolderName = "Slidehsow";
} // namespace starting

// The entries of the list (kMediaSizeSetting); a position is the player's DisplaySize value,
// so the order is part of the page format.
inline constexpr std::array<std::string_view, 8> kMediaSizeEntries = {
    "Default", "Half size",   "Double Size", "Full screen",
    "Fit in",  "1/16 screen", "1/4 screen",  "1/2 screen",
};

} // namespace vistrelle
