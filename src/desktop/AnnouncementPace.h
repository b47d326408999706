#pragma once

#include "util/YieldHook.h"

#include <chrono>
#include <optional>
#include <string>

namespace vistrelle {

// When a run's progress is worth saying to a screen reader: at most once per `every`, and only
// when it has moved since it was last said, so a reader hears "12,000 of 100,000" every few
// seconds rather than a number per frame. It says what the title says after the program's name,
// so a long conversion is heard moving too.
class AnnouncementPace {
public:
    using Clock = std::chrono::steady_clock;

    explicit AnnouncementPace(Clock::duration every) : every_(every) {}

    // A run starts at `now`: the first progress is said one interval later.
    void Start(Clock::time_point now);

    // What to say at `now` for a run at `progress`, if anything (UTF-8).
    std::optional<std::string> Next(Clock::time_point now, const RunProgress& progress);

private:
    Clock::duration every_;
    Clock::time_point last_{};
    std::string said_;
};

} // namespace vistrelle
