#pragma once

#include <string_view>

namespace vistrelle {

// The order in which people expect file names: letters without regard to case, runs of
// digits by their value (IMG_2 before IMG_10), and byte order to break any remaining tie.
bool NameLess(std::string_view left, std::string_view right);

} // namespace vistrelle
