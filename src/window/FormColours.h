#pragma once

class QWidget;

namespace vistrelle {

// Gives the window and its controls their colours: the window's light green, SSTab1's light
// blue, a fixed dark text for the captions that stand on the green (the desktop's own text
// colour could be as light as the green under a dark scheme), and the desktop's colours whole,
// background and text together, for every other control. Called again when the desktop's
// colours change.
void ColourForm(QWidget* form);

} // namespace vistrelle
