/*
 * Runs one pass over the media search's results: each file is probed once, and that one result
 * feeds both its own output line and the summary printed last. The typed path is checked before it
 * is converted and searched, and what the search reports about folders enters the summary before
 * the files do.
 */
#include "cli/CliCheck.h"

#include "media/CheckText.h"
#include "media/MediaSearch.h"
#include "media/MediaSummary.h"
#include "media/headers/MediaProbe.h"
#include "platform/Platform.h"
#include "util/FieldText.h"
#include "util/PathText.h"

namespace vistrelle {

namespace {

// The search's own lines ("Searching files in ...") are not what the check is asked for.
class NoLog : public Log {
public:
    void Insert(const std::string&) override {}
};

} // namespace

void RunCheck(SettingsReader& settings, Log& out, YieldHook& stop) {
    const std::string typed(TrimSpaces(settings.Text(TextField::Text1)));
    platform::RequireTypedPath(typed);
    const std::string source = platform::OrdinaryPath(typed);
    platform::RequireFolder(source);
    NoLog quiet;
    MediaSearch search(settings, quiet);
    const MediaList media = search.Run(source);
    const std::string prefix = WithSeparator(source);
    MediaSummary summary;
    summary.AddUnsearched(search.Unsearched());
    if (search.SubfoldersHoldMedia()) {
        summary.AddMediaInSubfolders();
    }
    for (std::size_t k = 0; k < media.size(); ++k) {
        // Asked before each file with k files already done; a stop returns from here, so the
        // summary line is left out too.
        if (!stop.Progress(RunProgress{k, media.size(), 0, 0})) {
            return;
        }
        const std::string path = media[k];
        const MediaInfo info = ProbeMedia(path);
        // With the prefix /pics/, the path /pics/trip/a.jpg is listed as trip/a.jpg.
        summary.Add(path, info);
        // Named from the source folder, as the search found it.
        const std::string name = path.starts_with(prefix) ? path.substr(prefix.size()) : path;
        out.Insert(name + ": " + CheckText(info));
    }
    if (const std::string text = summary.Text(); !text.empty()) {
        out.Insert(text);
    }
}

} // namespace vistrelle
