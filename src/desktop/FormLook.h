#pragma once

#include <string_view>

namespace vistrelle {

// What the main window says and shows beyond its controls' captions (desktop/ControlTable.h),
// the same in each of the program's windows.

// The folder dialogs' prompts, as the window has always had them.
inline constexpr char kSourcePrompt[] = "Choose folder wehere graphics files are!";
inline constexpr char kOutputPrompt[] = "Choose folder wehere you want the html slideshow to be!";
// File-system folders only, with a field to type a path in; from the top of the file system.
inline constexpr int kBrowseFlags = 17;
inline constexpr int kBrowseRoot = 1;
// The opened application's window shown normally.
inline constexpr int kShowNormal = 1;

// The steps of the window's own handlers, as a failure message names them.
inline constexpr std::string_view kLoadStep =
    "Your pictures and desktop folders could not be found.";
inline constexpr std::string_view kDialogStep = "The folder dialog could not be shown.";
inline constexpr std::string_view kOpenStep = "The slideshow could not be opened.";

// The names that controls without a caption of their own have for screen readers; the two
// "..." buttons say the same on hover.
inline constexpr std::string_view kCommand1Name = "Choose the media folder";
inline constexpr std::string_view kCommand3Name = "Choose the output folder";
inline constexpr std::string_view kList1Name = "Log";

// What a screen reader hears as a run starts and as it completes.
inline constexpr std::string_view kRunStartSaid = "Creating the slideshow";
inline constexpr std::string_view kRunDoneSaid = "DONE!";
// Shown in the log and said as a close during a run is taken: the step under way (a clip's
// conversion) can take a moment to end, and the window closes only then.
inline constexpr std::string_view kRunStoppingSaid = "Stopping...";
// "START IT" before any run has made a slideshow to open.
inline constexpr std::string_view kNoSlideshowSaid =
    "There is no slideshow yet: click \"Create slideshow\" first.";
// The overview check box while web-ready is on, which makes the overview whatever it says.
inline constexpr std::string_view kOverviewWithWebReady =
    "A web-ready slideshow always has an overview page.";

struct FormColour {
    int red;
    int green;
    int blue;
};

// The window's light green, SSTab1's light blue, and the fixed dark text of the captions that
// stand on the green (17:1), whose check boxes keep a light face for their dark mark.
inline constexpr FormColour kWindowGreen{192, 255, 192};
inline constexpr FormColour kTabBlue{192, 192, 255};
inline constexpr FormColour kCaptionOnGreen{0, 0, 0};
inline constexpr FormColour kIndicatorOnGreen{255, 255, 255};

} // namespace vistrelle
