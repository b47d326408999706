#pragma once

#include "util/Failure.h"

#include <functional>
#include <optional>

namespace vistrelle {

// Runs `step` and hands back how it failed, if it did, the same way for both front ends: a
// Failure as it is, running out of memory as the system's ENOMEM, and any other exception as
// a Failure with number 0 and the exception's text. Nothing below the run is meant to throw
// anything but Failure; if something does, the program still ends the way every failure does
// (a message and exit status 1) instead of aborting.
std::optional<Failure> CatchFailure(const std::function<void()>& step);

} // namespace vistrelle
