#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vistrelle {

// The `ffmpeg` program that clips are converted with; nothing on a machine without one (or in
// a build that cannot run other programs).
std::optional<std::string> ClipEngine();

// The arguments of one ffmpeg run that converts `source` into an H.264 (yuv420p) and AAC MP4
// `target` whose longer edge is at most `maxSize`, turned upright as the clip says it is
// shown, without the clip's metadata (no recorded position), its index at the start so that it
// plays while it loads; and writes the first frame at the same size as a JPEG `poster`, from
// the same decode. Progress goes to standard output. Every path is given with the "file:"
// prefix, so a name that starts with "-" or holds ":" stays a file name.
std::vector<std::string> ClipArguments(const std::string& source, std::uint32_t maxSize,
                                       const std::string& target, const std::string& poster);

struct ClipOutcome {
    bool converted = false;
    bool stopped = false;
    std::string why; // when neither
};

// Runs `ffmpeg` with ClipArguments. `keepGoing` is asked while it runs (false ends it);
// `progress` is told the seconds of the clip converted so far. Never throws for the clip's
// sake. On anything but success, `target` and `poster` may hold parts: the caller removes them.
ClipOutcome ConvertClip(const std::string& ffmpeg, const std::string& source, std::uint32_t maxSize,
                        const std::string& target, const std::string& poster,
                        const std::function<bool()>& keepGoing,
                        const std::function<void(double seconds)>& progress = {});

} // namespace vistrelle
