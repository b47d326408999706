// A build that cannot run other programs (Windows, for now): clips are shown as they are.

#include "convert/ClipConverter.h"

namespace vistrelle {

std::optional<std::string> ClipEngine() {
    return std::nullopt;
}

std::vector<std::string> ClipArguments(const std::string&, std::uint32_t, const std::string&,
                                       const std::string&) {
    return {};
}

ClipOutcome ConvertClip(const std::string&, const std::string&, std::uint32_t, const std::string&,
                        const std::string&, const std::function<bool()>&,
                        const std::function<void(double)>&) {
    ClipOutcome outcome;
    outcome.why = "this build cannot run ffmpeg";
    return outcome;
}

} // namespace vistrelle
