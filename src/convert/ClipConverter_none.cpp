// A build that cannot run other programs (Windows, for now): clips are shown as they are.

#include "convert/ClipConverter.h"

namespace vistrelle {

std::uint64_t EstimatedClipPeak(std::uint32_t longEdge, unsigned threads) {
    // A 16:9 frame of that edge; 1080p on two threads holds about 280 MB.
    const std::uint64_t edge = longEdge == 0 ? 1920 : longEdge;
    const std::uint64_t pixels = edge * (edge * 9 / 16);
    const std::uint64_t perThread = pixels * 45;
    return (std::uint64_t{100} << 20) + perThread * (threads == 0 ? 8 : threads);
}

std::optional<std::string> ClipEngine() {
    return std::nullopt;
}

std::vector<std::string> ClipArguments(const ClipSource&, std::uint32_t, const std::string&,
                                       const std::string&, unsigned) {
    return {};
}

ClipOutcome ConvertClip(const std::string&, const ClipSource&, std::uint32_t, const std::string&,
                        const std::string&, const std::function<bool()>&,
                        const std::function<void(double)>&, const ClipLimits&) {
    ClipOutcome outcome;
    outcome.why = "this build cannot run ffmpeg";
    return outcome;
}

} // namespace vistrelle
