#pragma once

#include "media/headers/MediaProbe.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vistrelle {

// What a media file needs so that today's browsers (Chromium and Firefox) show it.
struct WebReadyNeed {
    bool clip = false;
    // Whether both show it as it is (a clip: with its sound). A picture they show may still be
    // too large; its size is read where it is opened anyway.
    bool browsersShow = false;
    // A clip's longer edge from its header, 0 when not known: what a change of the web-ready
    // size is weighed against, since a clip that fits both sizes converts the same.
    std::uint32_t clipLongEdge = 0;
    // A clip's length from its header in milliseconds, 0 when not known.
    std::uint64_t clipMs = 0;
    // A clip's container as its header says, None when the check could not place it.
    Container container = Container::None;
    // A clip of high dynamic range, which its conversion tone-maps.
    bool hdr = false;
    // A text list of other files dressed as a clip: never converted.
    bool playlist = false;
    // Why the file could not be read at all (another program holds it, it may not be read),
    // empty when it could: then nothing can be made of it, whatever the build has.
    std::string unreadable = {};
};

// Decided from the file's own header (the media check). A file the check cannot place is a
// clip or a picture by its extension, and one that the browsers are not taken to show: a clip
// is then left to ffmpeg, which knows more containers and codecs, a picture to libvips.
WebReadyNeed WebReadyNeedOf(const std::string& path);

} // namespace vistrelle
