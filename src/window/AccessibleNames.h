#pragma once

namespace vistrelle {

struct FormControls;

// Names every control that has no caption of its own for screen readers: each field after
// the label in front of it (or the check box that reads as its label), the two "..." buttons
// after what they choose, and the log. Captions stay as they are.
void NameForScreenReaders(const FormControls& controls);

// Gives List1 and the window's drop-down list their interfaces; any number of calls.
void InstallAccessibleInterfaces();

} // namespace vistrelle
