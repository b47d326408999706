#include "media/MediaSearch.h"

#include "media/MediaFormats.h"

namespace vistrelle {

MediaSearch::MediaSearch(SettingsReader& settings, Log& log) : settings_(settings), log_(log) {}

MediaList MediaSearch::Run(const std::string& sourceFolder) {
    colMedia_.clear();
    FileFinder ImageSeek;
    ImageSeek.SetEvents(this);
    if (IsOn(settings_.Value(CheckBox::chkSubdirs))) {
        ImageSeek.SetIncludeSubfolders(true);
    }
    const bool modern = IsOn(settings_.Value(CheckBox::chkModernFormats));
    ImageSeek.SetFolder(sourceFolder);
    // The classic patterns first, then today's: a group is one pass over the table.
    for (const auto group : {FormatGroup::Classic, FormatGroup::Today}) {
        if (group == FormatGroup::Today && !modern) {
            break;
        }
        for (const auto& format : kMediaFormats) {
            if (format.group == group) {
                ImageSeek.SetPattern("*." + std::string(format.extension));
                ImageSeek.Search(0, 0, 0, 0);
            }
        }
    }
    log_.Insert("Found " + std::to_string(colMedia_.size()) + " files.");
    return std::move(colMedia_);
}

void MediaSearch::ImageSeek_BrowsingDirectory(const std::string& Directory) {
    log_.Insert("Searching files in " + Directory + " ...");
}

void MediaSearch::ImageSeek_FoundFile(const std::string& FileName, const std::string& Path) {
    colMedia_.Add(Path, FileName);
}

} // namespace vistrelle
