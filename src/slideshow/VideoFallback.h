#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vistrelle {

// What a video page's fallback player needs to know about its slide.
struct VideoFallbackSlide {
    std::string_view mediaPath;
    std::string_view fileName;
    std::string_view nextPage; // the next page's padded number
    // txtRotationDuration when picture pages switch on by themselves, else empty: a clip the
    // browser cannot play then moves on after the same time.
    std::optional<std::string_view> autoMoveSeconds;
};

// An HTML5 player of the clip, for the inside of the player object, where a browser shows it
// only when it cannot run the object itself: the clip plays (with sound where the browser
// lets it start so, else muted with its controls) and leads to the next page when it ends. A
// clip the browser cannot play shows a note with links to the file and to the next page
// instead, and moves on after `autoMoveSeconds` as a picture page would. One line, no line
// break; the script is the same on every page.
void AppendVideoFallback(std::string& page, const VideoFallbackSlide& slide);

} // namespace vistrelle
