#pragma once

#include "media/FileFinder.h"
#include "media/MediaFormats.h"
#include "media/MediaList.h"
#include "util/Log.h"
#include "util/Settings.h"

#include <string>
#include <string_view>
#include <vector>

namespace vistrelle {

// Files of a format that no search of the run took, by their extension.
struct UnsearchedFiles {
    const MediaFormat* format; // its row of kMediaFormats
    std::size_t count;
};

// Collects the media files of a source folder: one search per row of kMediaFormats
// (media/MediaFormats.h), so the list is grouped by pattern in that order, every folder logged
// as the finder enters it, and a closing count line.
class MediaSearch : private FileFinderEvents {
public:
    MediaSearch(SettingsReader& settings, Log& log);

    // Reads chkSubdirs, runs the ten searches and logs "Found N files.".
    MediaList Run(const std::string& sourceFolder);

    // After Run: the files of the walk whose extension has a row of kMediaFormats that the
    // run did not search (today's formats without chkModernFormats, and the unsearched ones),
    // in the table's order, each row with at least one file.
    const std::vector<UnsearchedFiles>& Unsearched() const { return unsearched_; }

    // After Run: whether a run that found nothing without chkSubdirs would find media in the
    // sub-folders, so the summary can say how to include them.
    bool SubfoldersHoldMedia() const { return subfoldersHoldMedia_; }

    void ImageSeek_BrowsingDirectory(const std::string& Directory);
    void ImageSeek_FoundFile(const std::string& FileName, const std::string& Path);

private:
    void BrowsingDirectory(const std::string& Directory) override {
        ImageSeek_BrowsingDirectory(Directory);
    }
    void FoundFile(const std::string& FileName, const std::string& Path) override {
        ImageSeek_FoundFile(FileName, Path);
    }
    // Its files would be missing from the slideshow without a word.
    void UnreadableDirectory(const std::string& Directory, int error) override;
    void CountUnsearched(const FileFinder& finder, bool modern, bool webReady);

    SettingsReader& settings_;
    Log& log_;
    MediaList colMedia_;
    const FileFinder* finder_ = nullptr; // while Run's searches report to it
    std::vector<UnsearchedFiles> unsearched_;
    bool subfoldersHoldMedia_ = false;
};

} // namespace vistrelle
