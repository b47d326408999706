#pragma once

#include <string>
#include <vector>

namespace vistrelle {

// The run's list of media file paths, in search order.
using MediaList = std::vector<std::string>;

} // namespace vistrelle
