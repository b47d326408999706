#pragma once

#include "util/Log.h"
#include "util/Settings.h"
#include "util/YieldHook.h"

namespace vistrelle {

// vistrelle-cli --check: finds the media files as a run would (the source folder, its
// sub-folders and today's formats as set), and tells for each one, in a line of `out`, what
// its header says it is and where it will not show and why; then the run's summary line.
// Writes nothing: not even the output folder is made. Stops between two files when `stop`
// says so. Throws Failure when the source folder cannot be searched.
void RunCheck(SettingsReader& settings, Log& out, YieldHook& stop);

} // namespace vistrelle
