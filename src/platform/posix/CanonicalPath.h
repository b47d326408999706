#pragma once

// Only for the POSIX platform layer: the name a file system itself gives a folder. Some file
// systems find a name in any letter case and, through FUSE, give every spelling a file of its
// own in the kernel (exFAT, FAT), so neither the spelling typed nor the inode number it leads
// to identifies the folder there.

#include <string>
#include <string_view>

namespace vistrelle::platform::posix {

// `path` with links, "." and ".." resolved and every component spelled as the folder that
// holds it lists it; `path` as it is when it cannot be resolved.
std::string CanonicalPath(const std::string& path);

// `name` with its letters in one case, as file systems that ignore case compare names: ASCII,
// Latin-1, Latin Extended-A, Greek and Cyrillic letters; every other byte stays as it is.
std::string FoldedName(std::string_view name);

} // namespace vistrelle::platform::posix
