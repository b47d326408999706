#pragma once

#include <string>
#include <string_view>

namespace vistrelle {

// Stands once in the player block, as its Filename value; the page puts the clip's path there.
inline constexpr std::string_view kFileToken = "%%file%%";

// The markup of the embedded Windows Media Player 6.4 object, three lines joined by CR LF:
// the OBJECT start tag, its 58 PARAM elements, the end tag. `displaySize` is the selected
// position of cmbMediaSize (-1 when none).
std::string MediaPlayerOT(int displaySize);

} // namespace vistrelle
