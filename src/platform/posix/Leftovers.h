#pragma once

// Only for the POSIX platform layer: what a run that died in a folder left there.

namespace vistrelle::platform::posix {

// Removes from the open folder `folder` the temporary files of runs that died there, those
// only whose loss loses nothing: empty ones, pages (the next run writes them again), and
// copies whose bytes another file in the folder holds. A temporary file can be the last
// holder of a picture (a copy whose rename over its own source went wrong half-way), so any
// other one stays.
void RemoveLeftovers(int folder);

} // namespace vistrelle::platform::posix
