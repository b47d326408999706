#pragma once

#include <QIcon>

namespace vistrelle {

// The program's own icon, from the resources built into the window library.
QIcon ProgramIcon();

} // namespace vistrelle
