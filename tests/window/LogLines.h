#pragma once

#include "util/TextArena.h"
#include "window/LogModel.h"

#include <string>
#include <vector>

namespace vistrelle::test {

// Puts `lines` (oldest first) on top of the log, as the window does with a run's new lines.
inline void Prepend(LogModel& model, const std::vector<std::string>& lines) {
    TextArena arena;
    for (const auto& line : lines) {
        arena.Add(line);
    }
    model.PrependLines(arena);
}

} // namespace vistrelle::test
