#pragma once

#include "media/FileFinder.h"
#include "media/MediaList.h"
#include "util/Log.h"
#include "util/Settings.h"

#include <string>
#include <string_view>
#include <vector>

namespace vistrelle {

// Collects the media files of a source folder: one search per row of kMediaFormats
// (media/MediaFormats.h), so the list is grouped by pattern in that order, every folder logged
// as the finder enters it, and a closing count line.
class MediaSearch : private FileFinderEvents {
public:
    MediaSearch(SettingsReader& settings, Log& log);

    // Reads chkSubdirs, runs the ten searches and logs "Found N files.".
    MediaList Run(const std::string& sourceFolder);

    void ImageSeek_BrowsingDirectory(const std::string& Directory);
    void ImageSeek_FoundFile(const std::string& FileName, const std::string& Path);

private:
    void BrowsingDirectory(const std::string& Directory) override {
        ImageSeek_BrowsingDirectory(Directory);
    }
    void FoundFile(const std::string& FileName, const std::string& Path) override {
        ImageSeek_FoundFile(FileName, Path);
    }

    SettingsReader& settings_;
    Log& log_;
    MediaList colMedia_;
};

} // namespace vistrelle
