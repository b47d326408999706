#pragma once

#include "util/Settings.h"
#include "window/Twips.h"

#include <array>
#include <string_view>

namespace vistrelle {

enum class ControlKind { Label, TextField, Button, CheckBox, TabControl, ListBox, DropDown };

// Where a control of the main window lives: on the window itself (page 0) or on a page of the
// tab control SSTab1 (1 to 3). A page control's place is measured from the tab control's own
// top-left corner, tab row included, so it lands at the same spot of the window whatever
// height the style gives the tab row.
struct ControlPlace {
    std::string_view name;
    ControlKind kind;
    // The caption; a text field has none, it starts with its text from the settings table.
    std::string_view caption;
    int page;
    TwipsRect place;
    // Position in the keyboard focus order; labels have one but never take the focus.
    int tabIndex;
};

inline constexpr TwipsRect kClientArea{0, 0, 6240, 5370};

inline constexpr std::array<std::string_view, 3> kPageCaptions = {
    "General Settings",
    "Size settings",
    "Design settings",
};

inline constexpr auto kControls = std::to_array<ControlPlace>({
    {"Label1", ControlKind::Label, "File location:", 0, {120, 120, 1815, 255}, 0},
    {"Text1", ControlKind::TextField, "", 0, {120, 360, 4095, 285}, 1},
    {"Command1", ControlKind::Button, "...", 0, {4320, 360, 255, 255}, 2},
    {"chkSubdirs", ControlKind::CheckBox, "Subdirectories", 0, {4680, 360, 1335, 255}, 8},
    {"Label2", ControlKind::Label, "Output dir:", 0, {120, 720, 975, 255}, 4},
    {"Text2", ControlKind::TextField, "", 0, {120, 960, 4095, 285}, 5},
    {"Command3", ControlKind::Button, "...", 0, {4320, 960, 255, 255}, 6},
    {"chkCopyImages", ControlKind::CheckBox, "Copy images", 0, {4680, 960, 1335, 255}, 10},
    {"SSTab1", ControlKind::TabControl, "", 0, {120, 1320, 6015, 2295}, 11},
    {"Command2", ControlKind::Button, "Create slideshow", 0, {120, 3720, 1575, 375}, 3},
    {"cmdStart", ControlKind::Button, "START IT", 0, {1800, 3720, 1335, 375}, 9},
    {"List1", ControlKind::ListBox, "", 0, {120, 4200, 6015, 1035}, 7},
    {"chkUseTrans",
     ControlKind::CheckBox,
     "Use transition effects with a duration of",
     1,
     {120, 480, 3135, 255},
     12},
    {"txtTransitionDuration", ControlKind::TextField, "", 1, {3360, 480, 615, 285}, 13},
    {"chkAutoMove",
     ControlKind::CheckBox,
     "Automatically switch to next image after",
     1,
     {120, 840, 3135, 255},
     14},
    {"txtRotationDuration", ControlKind::TextField, "", 1, {3360, 840, 615, 285}, 15},
    {"chkIncludeFilenameInSlide",
     ControlKind::CheckBox,
     "Include filename in slide",
     1,
     {120, 1200, 2055, 255},
     22},
    {"chkShuffle", ControlKind::CheckBox, "Shuffle images", 1, {120, 1440, 1335, 255}, 25},
    {"chkModernFormats",
     ControlKind::CheckBox,
     "Include today's formats",
     1,
     {120, 1680, 2055, 255},
     26},
    {"chkFitHoriz", ControlKind::CheckBox, "Fit image horizontally", 2, {120, 480, 1815, 255}, 16},
    {"chkFitVertic", ControlKind::CheckBox, "Fit image vertically", 2, {120, 720, 1695, 255}, 17},
    {"Label5", ControlKind::Label, "Media size", 2, {120, 1080, 750, 195}, 23},
    {"cmbMediaSize", ControlKind::DropDown, "", 2, {990, 1020, 2055, 315}, 24},
    {"Label3", ControlKind::Label, "Background color", 3, {240, 480, 1260, 195}, 18},
    {"txtBGColor", ControlKind::TextField, "", 3, {1680, 480, 975, 285}, 20},
    {"Label4", ControlKind::Label, "Border size", 3, {240, 840, 780, 195}, 19},
    {"txtBorderSize", ControlKind::TextField, "", 3, {1680, 840, 975, 285}, 21},
});

constexpr bool HasControl(std::string_view name, ControlKind kind) {
    for (const ControlPlace& control : kControls) {
        if (control.name == name && control.kind == kind) {
            return true;
        }
    }
    return false;
}

constexpr bool EverySettingHasItsControl() {
    for (const CheckBoxSetting& setting : kCheckBoxSettings) {
        if (!HasControl(setting.name, ControlKind::CheckBox)) {
            return false;
        }
    }
    for (const TextFieldSetting& setting : kTextFieldSettings) {
        if (!HasControl(setting.name, ControlKind::TextField)) {
            return false;
        }
    }
    return true;
}

static_assert(EverySettingHasItsControl(),
              "every check box and text field of util/SettingsTable.h needs its place here");

} // namespace vistrelle
