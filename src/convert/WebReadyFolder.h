#pragma once

#include "media/MediaList.h"
#include "util/Log.h"

#include <string>

namespace vistrelle {

// Refuses the web-ready folder `folder` of an output folder when it is a link, since the
// copies would land wherever it leads, over the files there; and when the source folder is
// that folder or lies inside it, since every run would then search its own copies and make
// them again from themselves. Nothing is refused where the folder does not exist yet. Throws
// Failure.
void CheckWebReadyFolder(const std::string& folder, const std::string& sourceFolder);

// Leaves out of `media` the files found in the web-ready folder `folder` and in its folder of
// thumbnails: a search of a source that holds the output folder, with its sub-folders, finds
// the copies of earlier runs, which are no slides of their own. Says so in the log, once.
void LeaveOutWebReadyFiles(MediaList& media, const std::string& folder, Log& log);

} // namespace vistrelle
