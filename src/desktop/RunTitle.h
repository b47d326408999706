#pragma once

#include "util/YieldHook.h"

#include <cstdint>
#include <string>

namespace vistrelle {

// `number` with its digits grouped by threes with ",", whatever the user's locale, as the
// window's title shows counts: 12,345.
std::string GroupDigits(std::uint64_t number);

// How far a run at `progress` has got, in UTF-8, as the title shows it and a screen reader
// hears it: "12,345 of 100,000" slide pages written; while web-ready files are made, how many
// of them are finished and how far the clip under way has got ("0 of 10, converting 3 of 10
// (clip 42%)"); while a large media file is copied, the copy's progress in megabytes. Empty
// before the slides are counted.
std::string RunProgressText(const RunProgress& progress);

// The window's title for a run at `progress`: "Vistrelle" before the slides are counted and
// after the run, "Vistrelle — " and the progress while it goes on, and "Vistrelle — stopping"
// once a close has asked it to stop, however long the step under way takes to end.
std::string RunTitle(const RunProgress& progress, bool stopping = false);

} // namespace vistrelle
