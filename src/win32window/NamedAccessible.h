#pragma once

#include "win32window/WindowsApi.h"

#include <string>

namespace vistrelle {

// Gives `control` the accessible name `name` by answering the screen readers' question for its
// accessible object itself: the system's own object for the control, its name replaced. For
// systems whose annotation service cannot set names (Wine's answers "not implemented"), where
// the control would otherwise be read out by its caption ("...") or not at all.
void AnswerWithName(HWND control, std::wstring name);

} // namespace vistrelle
