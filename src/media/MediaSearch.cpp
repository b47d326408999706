#include "media/MediaSearch.h"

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
    for (const auto pattern : kMediaPatterns) {
        ImageSeek.SetPattern(std::string(pattern));
        ImageSeek.Search(0, 0, 0, 0);
    }
    if (modern) {
        for (const auto pattern : kModernMediaPatterns) {
            ImageSeek.SetPattern(std::string(pattern));
            ImageSeek.Search(0, 0, 0, 0);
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
