#pragma once

#include <string>
#include <string_view>

namespace vistrelle {

// What a media file needs so that today's browsers (Chromium, Firefox) show it.
struct WebReadyNeed {
    bool clip = false;
    // Whether the browsers show it as it is. A picture they show may still be too large; its
    // size is read where it is opened anyway.
    bool browsersShow = false;
    // What the file is, for the log, when the browsers do not show it ("HEIC", "AVI").
    std::string what;
};

// Decided from the file's name: pictures by their extension; clips only in the containers
// whose usual codecs play everywhere (mp4, m4v, webm). Any other clip, an HEVC or Motion JPEG
// .mov among them, is converted rather than risked.
WebReadyNeed WebReadyNeedOf(std::string_view path);

} // namespace vistrelle
