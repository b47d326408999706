#pragma once

#include "media/headers/MediaProbe.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vistrelle {

// The `ffmpeg` program that clips are converted with; nothing on a machine without one (or in
// a build that cannot run other programs).
std::optional<std::string> ClipEngine();

// A clip to convert, as the media check read it from its own header.
struct ClipSource {
    std::string path;
    // ffmpeg is told the demuxer of this container; for a clip the check could not place
    // (None) it may choose only among containers that hold their own data. Either way it
    // follows no list of other files (an HLS playlist, a concat list) and opens nothing but
    // plain files, so a clip can never pull another file into the show.
    Container container = Container::None;
    std::uint64_t lengthMs = 0; // 0 when the header does not say
    // Of high dynamic range (PQ or HLG) as its header says: tone-mapped to ordinary BT.709.
    bool hdr = false;
};

// How one conversion shares the machine and is watched.
struct ClipLimits {
    // ffmpeg's threads for decoding, filtering and encoding; 0 leaves them to ffmpeg, which
    // takes every core for each clip.
    unsigned threads = 0;
    // A conversion whose progress stands still this long is ended, and so is one that has
    // gone on far past the clip's length (twice it, and a minute).
    std::chrono::milliseconds stall{std::chrono::minutes(2)};
};

// What one ffmpeg run holds at its peak, in bytes, for a clip whose longer edge is `longEdge`
// (0 when not known: taken as 1920) decoded and encoded on `threads` threads (0: taken as 8):
// each thread keeps frames of its own in flight.
std::uint64_t EstimatedClipPeak(std::uint32_t longEdge, unsigned threads);

// The arguments of one ffmpeg run that converts `source` into an H.264 (yuv420p) and AAC MP4
// `target` whose longer edge is at most `maxSize`, turned upright as the clip says it is
// shown, without the clip's metadata (no recorded position), its index at the start so that it
// plays while it loads, its light mapped into ordinary video's range when it is HDR; and writes
// the first frame at the same size as a JPEG `poster`, from the same decode. Progress goes to
// standard output. Every path is given with the "file:" prefix, so a name that starts with "-" or
// holds ":" stays a file name.
std::vector<std::string> ClipArguments(const ClipSource& source, std::uint32_t maxSize,
                                       const std::string& target, const std::string& poster,
                                       unsigned threads = 0);

struct ClipOutcome {
    bool converted = false;
    bool stopped = false;
    std::string why; // when neither
};

// Runs `ffmpeg` with ClipArguments. `keepGoing` is asked while it runs (false ends it);
// `progress` is told the seconds of the clip converted so far. Never throws for the clip's
// sake. On anything but success, `target` and `poster` may hold parts: the caller removes them.
ClipOutcome ConvertClip(const std::string& ffmpeg, const ClipSource& source, std::uint32_t maxSize,
                        const std::string& target, const std::string& poster,
                        const std::function<bool()>& keepGoing,
                        const std::function<void(double seconds)>& progress = {},
                        const ClipLimits& limits = {});

} // namespace vistrelle
