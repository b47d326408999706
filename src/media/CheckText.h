#pragma once

#include "media/headers/MediaProbe.h"

#include <string>

namespace vistrelle {

// What the check says of one file: what it is, then where it does not show and why, then
// where it does: "AVI clip: MPEG-4 Part 2 video 640x480, MP3 sound; will not play in
// Chromium, Firefox or Safari: the AVI container is not supported".
std::string CheckText(const MediaInfo& info);

} // namespace vistrelle
