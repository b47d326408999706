#pragma once

#include "media/MediaList.h"
#include "media/headers/MediaProbe.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vistrelle {

// A camera's clock reading (an EXIF date without its offset) as UTC, by the time zone this
// machine is set to: the camera was most likely set to the same one.
std::int64_t LocalClockToUtc(std::int64_t clockSeconds);

// When a slide was taken, for the order: from its header where it says (an EXIF date with its
// offset, or read by `toUtc`; a clip's creation time), else the file's modification time;
// a file with neither comes last.
struct TakenKey {
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = 0;
    friend auto operator<=>(const TakenKey&, const TakenKey&) = default;
};

TakenKey TakenKeyOf(const std::string& path, const MediaInfo& info,
                    const std::function<std::int64_t(std::int64_t)>& toUtc = LocalClockToUtc);

// Puts `list` into the order the pictures and clips were taken, across every pattern and
// folder; equal times by file name (as NameLess orders names), then by folder. Each file's
// header is read once, on a few threads for a long list, and handed to `seen` with its place
// in the list as it was: one call at a time, in no set order.
void OrderByTaken(MediaList& list,
                  const std::function<void(std::size_t, const MediaInfo&)>& seen = {},
                  const std::function<std::int64_t(std::int64_t)>& toUtc = LocalClockToUtc);

} // namespace vistrelle
