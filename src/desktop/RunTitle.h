#pragma once

#include "util/YieldHook.h"

#include <cstdint>
#include <string>

namespace vistrelle {

// `number` with its digits grouped by threes with ",", whatever the user's locale, as the
// window's title shows counts: 12,345.
std::string GroupDigits(std::uint64_t number);

// The window's title for a run at `progress`, in UTF-8: "Vistrelle" before the slides are
// counted and after the run, "Vistrelle — 12,345 of 100,000" while slide pages are written, and
// while a large media file is copied the copy's own progress in megabytes after it.
std::string RunTitle(const RunProgress& progress);

} // namespace vistrelle
