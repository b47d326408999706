#pragma once

#include <string>

namespace vistrelle {

// The style sheet of a page for today's browsers. Every slide fills the window without a
// scroll bar: the picture or clip is centred in the room that the caption leaves, never
// distorted or cut. `fit` (either fit setting on) scales a picture up to the largest size
// that fits; otherwise it keeps its own size and is only scaled down. A clip is sized by
// `mediaSize`, the position of cmbMediaSize (-1 and unknown positions as Default). `hold`
// (the pages of a show without the fade) keeps the old page on the screen while the next
// one's picture gets ready, where the browser can; the fade is the move's look otherwise.
void AppendPictureStyle(std::string& page, bool fit, bool hold);
void AppendVideoStyle(std::string& page, int mediaSize, bool hold);
// The closing page's style sheet: only the hold, so that the move into it takes part.
void AppendClosingStyle(std::string& page);

} // namespace vistrelle
