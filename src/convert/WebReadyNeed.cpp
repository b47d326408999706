/*
 * Sorts a media file into clip or picture by its probed header, or by its extension when the
 * header settles neither, and notes whether both browsers show it unchanged.
 */
#include "convert/WebReadyNeed.h"

#include "media/BrowserSupport.h"
#include "media/headers/MediaProbe.h"
#include "util/AsciiCase.h"
#include "util/PathText.h"

#include <algorithm>
#include <array>

namespace vistrelle {

namespace {

// Clips by extension, for a file whose header the check cannot place.
constexpr auto kClipExtensions =
    std::to_array<std::string_view>({"avi", "mov", "mpg", "mpeg", "mp4", "m4v", "webm", "mkv",
                                     "3gp", "3g2", "ts", "mts", "m2ts", "wmv"});

bool ShownByBoth(const MediaInfo& info) {
    return SupportIn(Browser::Chromium, info).showing == Showing::Shows &&
           SupportIn(Browser::Firefox, info).showing == Showing::Shows;
}

} // namespace

WebReadyNeed WebReadyNeedOf(const std::string& path) {
    const MediaInfo info = ProbeMedia(path);
    if (info.IsClip()) {
        // The longer edge ignores orientation: 1080 by 1920 and 1920 by 1080 both give 1920.
        WebReadyNeed need{true, ShownByBoth(info), std::max(info.width, info.height),
                          info.durationMs, info.container};
        need.hdr = info.IsHdr();
        return need;
    }
    if (info.IsPicture()) {
        return {false, ShownByBoth(info)};
    }
    // The list is lower case and compared exactly, hence the folding; an extension not listed
    // leaves the file a picture.
    const std::string extension = FoldedAscii(ExtensionOf(path));
    bool clip = false;
    for (const std::string_view known : kClipExtensions) {
        clip = clip || known == extension;
    }
    WebReadyNeed need{clip, false};
    need.playlist = info.playlist;
    // WebReadyPass tests this text before the clip flag, so a file with a problem noted is neither
    // copied nor converted.
    if (info.kind == FileKind::Unreadable) {
        need.unreadable = info.problem;
    }
    return need;
}

} // namespace vistrelle
