#pragma once

// Whether today's browsers show a picture or play a clip, from what its header says: one table
// per part of a file (picture format, container, video codec, sound codec), each row saying for
// Chromium, Firefox and Safari whether they take it, and why not. The README's table of what
// plays where is this one.

#include "media/headers/MediaProbe.h"

#include <array>
#include <string_view>

namespace vistrelle {

enum class Browser { Chromium, Firefox, Safari };

inline constexpr std::array<Browser, 3> kBrowsers = {Browser::Chromium, Browser::Firefox,
                                                     Browser::Safari};

std::string_view BrowserName(Browser browser);

enum class Showing {
    Shows,
    WithoutSound, // the picture plays, the sound does not
    DoesNotShow,
};

struct Verdict {
    Showing showing = Showing::Shows;
    // Why not, in a few words ("the AVI container is not supported"); empty when it shows.
    std::string_view reason;
};

// What `browser` does with the file `info` describes. A file the check cannot place, or
// could not read, does not show.
Verdict SupportIn(Browser browser, const MediaInfo& info);

} // namespace vistrelle
