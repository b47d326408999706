#pragma once

#include <string>

namespace vistrelle {

// The style sheet of a page for today's browsers. Every slide fills the window without a
// scroll bar: the picture or clip is centred in the room that the caption leaves, never
// distorted or cut. `fit` (either fit setting on) scales a picture up to the largest size
// that fits; otherwise it keeps its own size and is only scaled down. A clip is sized by
// `mediaSize`, the position of cmbMediaSize (-1 and unknown positions as Default).
void AppendPictureStyle(std::string& page, bool fit);
void AppendVideoStyle(std::string& page, int mediaSize);

} // namespace vistrelle
