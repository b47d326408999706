#pragma once

// Only for the POSIX platform layer: what a run that died in a folder left there.

namespace vistrelle::platform::posix {

// Removes from the open folder `folder` the temporary files of runs that died there (the
// caller holds the folder, so no live run is writing them).
void RemoveLeftovers(int folder);

} // namespace vistrelle::platform::posix
