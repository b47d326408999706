#pragma once

class QFont;

namespace vistrelle {

// How much the window's layout grows for the desktop's font `font`: 1 up to 12 points (the
// desktops' usual defaults run from 9 to 11, so the window stays pixel for pixel as it is
// laid out), in proportion above that: 18 points give 1.5, as 144 dots per inch would.
double FontScale(const QFont& font);

} // namespace vistrelle
