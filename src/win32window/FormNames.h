#pragma once

#include "win32window/FormBuild.h"

namespace vistrelle {

// Names every control that has no caption of its own for screen readers (Microsoft Active
// Accessibility and UI Automation, which read a standard control's name from the properties
// set here): each field after its label (or the check box that reads as its label), the two
// "..." buttons after what they choose, and the log. The two "..." buttons say the same on
// hover; returns the tooltip window.
HWND NameControls(HWND form, const FormHandles& controls);

} // namespace vistrelle
