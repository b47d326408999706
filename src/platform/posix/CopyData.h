#pragma once

// Only for the POSIX platform layer: moving a file's data into another open file.

#include "platform/Platform.h"

#include <cstdint>
#include <string>

namespace vistrelle::platform::posix {

// Copies the data of the regular file `from` (of `size` bytes when it was opened) into the
// empty file `to`, in chunks of a few megabytes with `progress` called between them. Holes stay
// holes; no more than `size` bytes are read, so a file that keeps growing cannot fill the
// disk. Returns false when `progress` asked to stop (what was copied so far stays in `to`).
// Throws Failure, naming `source` for a failed read and `target` for a failed write, and
// FileChanged when the file ends before `size`.
bool CopyData(int from, int to, std::uint64_t size, const CopyProgress& progress,
              const std::string& source, const std::string& target);

// The failure of a copy whose source changed while it was copied (a partial copy would pass
// for the whole file).
[[noreturn]] void ThrowFileChanged(const std::string& source);

} // namespace vistrelle::platform::posix
