#pragma once

class QWidget;

namespace vistrelle {

// Grows the check box indicators of `form` (and the space between them and their captions)
// by `scale`, as the layout and its font grow: the style draws them at its own size
// otherwise, a 13-pixel box beside 24-pixel text.
void ScaleIndicators(QWidget* form, double scale);

} // namespace vistrelle
