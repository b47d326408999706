#pragma once

#include "win32window/WindowsApi.h"

#include <optional>
#include <string>
#include <vector>

namespace vistrelle {

// The folder that dropping `paths` (UTF-8) on a folder field names: a dropped folder itself,
// a dropped file's folder; nothing when they are not one folder or one is not there at all.
std::optional<std::string> DroppedFolder(const std::vector<std::string>& paths);

// Lets files and folders dragged from Explorer be dropped on the folder field `field`: a drop
// that names one folder replaces the field's text with it.
void TakeFolderDrops(HWND field);

} // namespace vistrelle
