/*
 * Turns a run's progress into text for a screen reader, holding it back by elapsed time and by
 * comparison with the text last returned.
 */
#include "desktop/AnnouncementPace.h"

#include "desktop/RunTitle.h"

namespace vistrelle {

void AnnouncementPace::Start(Clock::time_point now) {
    last_ = now;
    said_.clear();
}

std::optional<std::string> AnnouncementPace::Next(Clock::time_point now,
                                                  const RunProgress& progress) {
    if (progress.count == 0 || now - last_ < every_) {
        return std::nullopt;
    }
    std::string text = RunProgressText(progress);
    // last_ stays as it was here, so the next changed text is returned without a fresh wait.
    if (text == said_) {
        return std::nullopt;
    }
    last_ = now;
    said_ = text;
    return text;
}

} // namespace vistrelle
