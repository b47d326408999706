#pragma once

#include "util/Failure.h"

#include <optional>
#include <string>
#include <string_view>

namespace vistrelle {

// What the window tells the user when a step fails, just before the program closes, in UTF-8:
// which step, the error's number and description, the path it is about (quoted, so an empty
// or blank one shows as such), and that the program will now close.
//
// A failure of a build run names its step itself; `step` is for the window's own handlers.
// `path` replaces the failure's own path; without it a run's failure shows its own, and a
// handler's failure shows none when it has none.
std::string FailureMessage(const Failure& failure, std::string_view step = {},
                           const std::optional<std::string>& path = std::nullopt);

} // namespace vistrelle
