#pragma once

#include <string>

namespace vistrelle {

// Numbers of the shell folders the program asks for.
inline constexpr int kFolderPictures = 39;
inline constexpr int kFolderDesktop = 16;

// The user's folder of that number (the desktop's own notion, XDG user dirs on Linux), without
// a closing separator; empty for a number it does not know.
std::string SpecialFolderPath(int folder);

} // namespace vistrelle
