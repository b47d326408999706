#pragma once

#include <string>
#include <string_view>

namespace vistrelle {

// Creates or replaces the page file with `text` followed by CR LF. The old file stays intact
// until the new one is complete. Throws Failure.
void WritePage(const std::string& path, std::string_view text);

} // namespace vistrelle
