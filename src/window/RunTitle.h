#pragma once

#include "util/YieldHook.h"

#include <QString>
#include <cstdint>

namespace vistrelle {

// `number` with its digits grouped by threes with ",", whatever the user's locale, as the
// window's title shows counts: 12,345.
QString GroupDigits(std::uint64_t number);

// The window's title for a run at `progress`: "Vistrelle" before the slides are counted and
// after the run, "Vistrelle — 12,345 of 100,000" while slide pages are written, and while a
// large media file is copied the copy's own progress in megabytes after it.
QString RunTitle(const RunProgress& progress);

} // namespace vistrelle
