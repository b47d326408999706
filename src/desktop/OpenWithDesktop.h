#pragma once

#include <string>

namespace vistrelle {

// Hands the document at the absolute `path` to the application the desktop associates with
// it, as "START IT" does, without waiting for that application: xdg-open on Linux and the
// BSDs, the shell's "open" on Windows. Empty when it was handed over; otherwise why not.
std::string OpenWithDesktop(const std::string& path);

} // namespace vistrelle
