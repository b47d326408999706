#pragma once

#include "util/SettingsTable.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vistrelle {

#define VISTRELLE_ENUMERATOR(name, ...) name,
// The window's check boxes that a build run reads, named as the controls are.
enum class CheckBox { VISTRELLE_SETTINGS(VISTRELLE_ENUMERATOR, VISTRELLE_SKIP_ROW) };
// The window's text fields that a build run reads.
enum class TextField { VISTRELLE_SETTINGS(VISTRELLE_SKIP_ROW, VISTRELLE_ENUMERATOR) };
#undef VISTRELLE_ENUMERATOR

struct CheckBoxSetting {
    CheckBox box;
    std::string_view name;
    bool starting;
    // The command-line flags that tick it and that clear it, each "" when there is none.
    std::string_view flag;
    std::string_view help;
    std::string_view offFlag;
    std::string_view offHelp;
};

struct TextFieldSetting {
    TextField field;
    std::string_view name;
    std::string_view starting;
    // The command-line flag that sets the text, and the name of its value in the help.
    std::string_view flag;
    std::string_view valueName;
    std::string_view help;
    // The check box that the flag ticks as well: a duration means nothing without its box.
    std::optional<CheckBox> ticks;
};

// The drop-down list cmbMediaSize: the player's display size.
struct ListSetting {
    std::string_view name;
    int starting; // the position selected at the start
    // The command-line flag that selects a position, the name of its value in the help.
    std::string_view flag;
    std::string_view valueName;
    std::string_view help;
};

#define VISTRELLE_LIST_ROW(name, starting, flag, valueName, help)                                  \
    ListSetting {                                                                                  \
#name, starting, flag, valueName, help                                                     \
    }
inline constexpr ListSetting kMediaSizeSetting = VISTRELLE_LIST_SETTING(VISTRELLE_LIST_ROW);
#undef VISTRELLE_LIST_ROW

namespace settings_rows {
inline constexpr std::optional<CheckBox> none;
#define VISTRELLE_TICKS(name, ...) inline constexpr std::optional<CheckBox> name = CheckBox::name;
VISTRELLE_SETTINGS(VISTRELLE_TICKS, VISTRELLE_SKIP_ROW)
#undef VISTRELLE_TICKS
} // namespace settings_rows

#define VISTRELLE_CHECK_ROW(name, starting, flag, help, offFlag, offHelp)                          \
    {CheckBox::name, #name, starting, flag, help, offFlag, offHelp},
#define VISTRELLE_TEXT_ROW(name, starting, flag, valueName, help, ticks)                           \
    {TextField::name, #name, starting, flag, valueName, help, settings_rows::ticks},
// In enum order, so a setting's row is found by its value.
inline constexpr CheckBoxSetting kCheckBoxSettings[] = {
    VISTRELLE_SETTINGS(VISTRELLE_CHECK_ROW, VISTRELLE_SKIP_ROW)};
inline constexpr TextFieldSetting kTextFieldSettings[] = {
    VISTRELLE_SETTINGS(VISTRELLE_SKIP_ROW, VISTRELLE_TEXT_ROW)};
#undef VISTRELLE_CHECK_ROW
#undef VISTRELLE_TEXT_ROW

#define VISTRELLE_CHECK_BOX(name, ...) CheckBox::name,
#define VISTRELLE_TEXT_FIELD(name, ...) TextField::name,
inline constexpr CheckBox kCheckBoxes[] = {
    VISTRELLE_SETTINGS(VISTRELLE_CHECK_BOX, VISTRELLE_SKIP_ROW)};
inline constexpr TextField kTextFields[] = {
    VISTRELLE_SETTINGS(VISTRELLE_SKIP_ROW, VISTRELLE_TEXT_FIELD)};
#undef VISTRELLE_CHECK_BOX
#undef VISTRELLE_TEXT_FIELD

inline constexpr std::size_t kCheckBoxCount = std::size(kCheckBoxes);
inline constexpr std::size_t kTextFieldCount = std::size(kTextFields);

constexpr const CheckBoxSetting& SettingOf(CheckBox box) {
    return kCheckBoxSettings[static_cast<std::size_t>(box)];
}

constexpr const TextFieldSetting& SettingOf(TextField field) {
    return kTextFieldSettings[static_cast<std::size_t>(field)];
}

constexpr std::string_view ControlName(CheckBox box) {
    return SettingOf(box).name;
}

constexpr std::string_view ControlName(TextField field) {
    return SettingOf(field).name;
}

// A check box's value: 0 not ticked, 1 ticked, 2 grayed. Only 1 counts as on.
inline bool IsOn(int checkValue) {
    return checkValue == 1;
}

// Where a build run takes its settings from. Every value is asked for at the moment the run
// needs it, so a change made between two pages shows in the later page.
class SettingsReader {
public:
    virtual ~SettingsReader() = default;

    virtual int Value(CheckBox box) = 0;
    // The field's text as typed, UTF-8.
    virtual std::string Text(TextField field) = 0;
    // The selected position of the list (kMediaSizeSetting): 0 to 7, or -1 when nothing is
    // selected.
    virtual int MediaSizeIndex() = 0;
};

} // namespace vistrelle
