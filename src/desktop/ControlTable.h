#pragma once

#include "desktop/Twips.h"
#include "util/Settings.h"

#include <array>
#include <cstddef>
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

// Every control of the main window, written once. The control list below (kControls), the
// members of FormControls, the labels' buddies and which captions stand on the window's green
// are derived from it. A row is
//   CONTROL(name, kind, caption, page, tab index, left, top, width, height)
// with the place in twips. A label names the control listed right after it (its buddy), and
// the labels and check boxes on the window itself (page 0) stand on the green.
#define VISTRELLE_CONTROLS(CONTROL)                                                                \
    CONTROL(Label1, Label, "File location:", 0, 0, 120, 120, 1815, 255)                            \
    CONTROL(Text1, TextField, "", 0, 1, 120, 360, 4095, 285)                                       \
    CONTROL(Command1, Button, "...", 0, 2, 4320, 360, 255, 255)                                    \
    CONTROL(chkSubdirs, CheckBox, "Subdirectories", 0, 8, 4680, 360, 1335, 255)                    \
    CONTROL(Label2, Label, "Output dir:", 0, 4, 120, 720, 975, 255)                                \
    CONTROL(Text2, TextField, "", 0, 5, 120, 960, 4095, 285)                                       \
    CONTROL(Command3, Button, "...", 0, 6, 4320, 960, 255, 255)                                    \
    CONTROL(chkCopyImages, CheckBox, "Copy images", 0, 10, 4680, 960, 1335, 255)                   \
    CONTROL(SSTab1, TabControl, "", 0, 11, 120, 1320, 6015, 2295)                                  \
    CONTROL(Command2, Button, "Create slideshow", 0, 3, 120, 3720, 1575, 375)                      \
    CONTROL(cmdStart, Button, "START IT", 0, 9, 1800, 3720, 1335, 375)                             \
    CONTROL(List1, ListBox, "", 0, 7, 120, 4200, 6015, 1035)                                       \
    CONTROL(chkUseTrans, CheckBox, "Use transition effects with a duration of", 1, 12, 120, 480,   \
            3135, 255)                                                                             \
    CONTROL(txtTransitionDuration, TextField, "", 1, 13, 3360, 480, 615, 285)                      \
    CONTROL(chkAutoMove, CheckBox, "Automatically switch to next image after", 1, 14, 120, 840,    \
            3135, 255)                                                                             \
    CONTROL(txtRotationDuration, TextField, "", 1, 15, 3360, 840, 615, 285)                        \
    CONTROL(chkIncludeFilenameInSlide, CheckBox, "Include filename in slide", 1, 22, 120, 1200,    \
            2055, 255)                                                                             \
    CONTROL(chkShuffle, CheckBox, "Shuffle images", 1, 25, 120, 1440, 1335, 255)                   \
    CONTROL(chkDateOrder, CheckBox, "Order by date taken", 1, 28, 2400, 1440, 1815, 255)           \
    CONTROL(chkModernFormats, CheckBox, "Include today's formats", 1, 26, 120, 1680, 2055, 255)    \
    CONTROL(chkWebReady, CheckBox, "Make it web-ready", 1, 27, 120, 1920, 2055, 255)               \
    CONTROL(Label6, Label, "Max. size (pixels)", 1, 29, 2400, 1950, 1335, 195)                     \
    CONTROL(txtMaxSize, TextField, "", 1, 30, 3780, 1905, 615, 285)                                \
    CONTROL(chkFitHoriz, CheckBox, "Fit image horizontally", 2, 16, 120, 480, 1815, 255)           \
    CONTROL(chkFitVertic, CheckBox, "Fit image vertically", 2, 17, 120, 720, 1695, 255)            \
    CONTROL(Label5, Label, "Media size", 2, 23, 120, 1080, 750, 195)                               \
    CONTROL(cmbMediaSize, DropDown, "", 2, 24, 990, 1020, 2055, 315)                               \
    CONTROL(Label3, Label, "Background color", 3, 18, 240, 480, 1260, 195)                         \
    CONTROL(txtBGColor, TextField, "", 3, 20, 1680, 480, 975, 285)                                 \
    CONTROL(Label4, Label, "Border size", 3, 19, 240, 840, 780, 195)                               \
    CONTROL(txtBorderSize, TextField, "", 3, 21, 1680, 840, 975, 285)                              \
    CONTROL(chkOverview, CheckBox, "Make an overview page", 3, 28, 240, 1200, 2415, 255)

#define VISTRELLE_CONTROL_PLACE(name, kind, caption, page, tabIndex, left, top, width, height)     \
    ControlPlace{#name, ControlKind::kind, caption, page, {left, top, width, height}, tabIndex},
inline constexpr auto kControls =
    std::to_array<ControlPlace>({VISTRELLE_CONTROLS(VISTRELLE_CONTROL_PLACE)});
#undef VISTRELLE_CONTROL_PLACE

// Whether the control's caption stands on the window's green, and so keeps a fixed dark text
// under any colour scheme.
constexpr bool OnTheGreen(const ControlPlace& control) {
    return control.page == 0 &&
           (control.kind == ControlKind::Label || control.kind == ControlKind::CheckBox);
}

// The control that a label names: the one listed right after it; nothing for another kind
// of control. (An index, not a pointer: GCC's sanitizers do not take a pointer into the table
// as a constant.)
inline constexpr std::size_t kNoBuddy = kControls.size();
constexpr std::size_t BuddyOf(const ControlPlace& label) {
    for (std::size_t k = 0; k + 1 < kControls.size(); ++k) {
        if (kControls[k].name == label.name && label.kind == ControlKind::Label) {
            return k + 1;
        }
    }
    return kNoBuddy;
}

// A label stands before the field or list it names, on the same page.
constexpr bool EveryLabelNamesAField() {
    for (const ControlPlace& control : kControls) {
        if (control.kind != ControlKind::Label) {
            continue;
        }
        const std::size_t buddy = BuddyOf(control);
        if (buddy == kNoBuddy || kControls[buddy].page != control.page ||
            (kControls[buddy].kind != ControlKind::TextField &&
             kControls[buddy].kind != ControlKind::DropDown)) {
            return false;
        }
    }
    return true;
}
static_assert(EveryLabelNamesAField(), "a label is listed right before the field it names");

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
    return HasControl(kMediaSizeSetting.name, ControlKind::DropDown);
}

static_assert(EverySettingHasItsControl(),
              "every setting of util/SettingsTable.h needs its place here");

} // namespace vistrelle
