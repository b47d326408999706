#pragma once

#include <string>
#include <string_view>

namespace vistrelle {

// The folder that the text of a user-dirs.dirs file names for `key` ("PICTURES" for the line
// XDG_PICTURES_DIR=...), with a leading $HOME replaced by `home`, without a closing
// separator; empty when no line names it. The file is what xdg-user-dirs-update writes:
// XDG_KEY_DIR="$HOME/yyy" or XDG_KEY_DIR="/yyy", shell-quoted, where the last line for a key
// counts; a line in any other form (a relative path, no quotes) names nothing.
std::string XdgUserDirFrom(std::string_view dirsFile, std::string_view key, std::string_view home);

} // namespace vistrelle
