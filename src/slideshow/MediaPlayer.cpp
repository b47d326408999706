/*
 * Builds the markup that embeds the player object in a video slide. A fixed table holds the
 * parameters and their values in writing order, and MediaPlayerOT turns it into one string,
 * filling in the display size on the way. The Filename value is a token, not a path:
 * AppendVideoBody in PageText.cpp looks for it in the finished string and puts the clip's path in
 * its place. Nothing is kept between calls.
 */
#include "slideshow/MediaPlayer.h"

#include <array>
#include <utility>

namespace vistrelle {

namespace {

using Param = std::pair<std::string_view, std::string_view>;

// In the order the player's property pages write them. DisplaySize is filled in per call.
constexpr std::array<Param, 58> kParams = {{
    {"AudioStream", "-1"},
    {"AutoSize", "-1"},
    {"AutoStart", "-1"},
    {"AnimationAtStart", "-1"},
    {"AllowScan", "-1"},
    {"AllowChangeDisplaySize", "-1"},
    {"AutoRewind", "0"},
    {"Balance", "0"},
    {"BaseURL", ""},
    {"BufferingTime", "3"},
    {"CaptioningID", ""},
    {"ClickToPlay", "-1"},
    {"CursorType", "0"},
    {"CurrentPosition", "-1"},
    {"CurrentMarker", "0"},
    {"DefaultFrame", ""},
    {"DisplayBackColor", "0"},
    {"DisplayForeColor", "16777215"},
    {"DisplayMode", "0"},
    {"DisplaySize", ""},
    {"Enabled", "-1"},
    {"EnableContextMenu", "0"},
    {"EnablePositionControls", "-1"},
    {"EnableFullScreenControls", "-1"},
    {"EnableTracker", "-1"},
    {"Filename", kFileToken},
    {"InvokeURLs", "0"},
    {"Language", "-1"},
    {"Mute", "0"},
    {"PlayCount", "1"},
    {"PreviewMode", "0"},
    {"Rate", "1"},
    {"SAMILang", ""},
    {"SAMIStyle", ""},
    {"SAMIFileName", ""},
    {"SelectionStart", "-1"},
    {"SelectionEnd", "-1"},
    {"SendOpenStateChangeEvents", "-1"},
    {"SendWarningEvents", "-1"},
    {"SendErrorEvents", "-1"},
    {"SendKeyboardEvents", "0"},
    {"SendMouseClickEvents", "0"},
    {"SendMouseMoveEvents", "0"},
    {"SendPlayStateChangeEvents", "-1"},
    {"ShowCaptioning", "0"},
    {"ShowControls", "-1"},
    {"ShowAudioControls", "-1"},
    {"ShowDisplay", "0"},
    {"ShowGotoBar", "0"},
    {"ShowPositionControls", "0"},
    {"ShowStatusBar", "0"},
    {"ShowTracker", "-1"},
    {"TransparentAtStart", "0"},
    {"VideoBorderWidth", "0"},
    {"VideoBorderColor", "0"},
    {"VideoBorder3D", "0"},
    {"Volume", "-90"},
    {"WindowlessVideo", "0"},
}};

} // namespace

// The table's text goes between the quotes unescaped, so a value added there must hold no double
// quote. The ID MediaPlayer1 is also the first part of the name of the event handler
// AppendVideoBody writes; the two must change together.
std::string MediaPlayerOT(int displaySize) {
    const std::string size = std::to_string(displaySize);
    std::string block;
    block.reserve(2400);
    block += "<OBJECT ID=\"MediaPlayer1\" CLASSID=\"CLSID:22D6F312-B0F6-11D0-94AB-0080C74C7E95\">";
    block += "\r\n";
    for (const auto& [name, value] : kParams) {
        block += "<PARAM NAME=\"";
        block += name;
        block += "\" VALUE=\"";
        // The table's empty DisplaySize value is never written. With displaySize 3 the element
        // reads VALUE="3", and with nothing selected VALUE="-1".
        block += name == "DisplaySize" ? std::string_view(size) : value;
        block += "\">";
    }
    block += "\r\n";
    block += "</OBJECT>";
    return block;
}

} // namespace vistrelle
