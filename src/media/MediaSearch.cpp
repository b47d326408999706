#include "media/MediaSearch.h"

#include "media/MediaFormats.h"
#include "platform/Platform.h"
#include "util/AsciiCase.h"
#include "util/PathText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <unordered_set>

namespace vistrelle {

namespace {

// How many sub-folders a look for media below a folder without any reads at most: the
// nearest first, so a tree of pictures is found at once, and a source that holds a whole disk
// without media costs a bounded look rather than a walk of the disk.
constexpr std::size_t kSubfolderLookLimit = 1000;

// Whether a folder below `folder` holds a file that one of `patterns` takes.
bool MediaBelow(const std::string& folder, const std::vector<std::string>& patterns) {
    const platform::FileNameFilter media = [&](std::string_view name) {
        return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
            return MatchesPattern(pattern, name);
        });
    };
    std::unordered_set<platform::FileIdentity, platform::FileIdentityHash> entered;
    std::deque<std::string> pending{folder};
    for (std::size_t read = 0; !pending.empty() && read <= kSubfolderLookLimit; ++read) {
        const std::string directory = std::move(pending.front());
        pending.pop_front();
        const platform::DirectoryListing listing = platform::ReadDirectory(directory, media);
        if (listing.identity && !entered.insert(*listing.identity).second) {
            continue; // reached again through a link
        }
        for (const platform::DirectoryEntry& entry : listing.entries) {
            if (!entry.isFolder && read > 0) {
                return true;
            }
            if (entry.isFolder) {
                pending.push_back(JoinPath(directory, entry.name));
            }
        }
    }
    return false;
}

} // namespace

MediaSearch::MediaSearch(SettingsReader& settings, Log& log) : settings_(settings), log_(log) {}

MediaList MediaSearch::Run(const std::string& sourceFolder) {
    colMedia_.clear();
    FileFinder ImageSeek;
    ImageSeek.SetEvents(this);
    const bool subdirs = IsOn(settings_.Value(CheckBox::chkSubdirs));
    if (subdirs) {
        ImageSeek.SetIncludeSubfolders(true);
    }
    const bool modern = IsOn(settings_.Value(CheckBox::chkModernFormats));
    const bool webReady = IsOn(settings_.Value(CheckBox::chkWebReady));
    ImageSeek.SetFolder(sourceFolder);
    // The classic patterns first, then today's, then the web-ready ones: a group is one pass
    // over the table.
    std::vector<std::string> patterns;
    for (const auto group : {FormatGroup::Classic, FormatGroup::Today, FormatGroup::WebReady}) {
        if ((group == FormatGroup::Today && !modern) ||
            (group == FormatGroup::WebReady && !webReady)) {
            continue;
        }
        for (const auto& format : kMediaFormats) {
            if (format.group == group) {
                patterns.push_back("*." + std::string(format.extension));
            }
        }
    }
    // Files of no row are never reported nor counted, so the listing keeps none of them (a
    // folder of earlier pages among the media costs nothing).
    std::vector<std::string> listed;
    for (const auto& format : kMediaFormats) {
        listed.push_back("*." + std::string(format.extension));
    }
    ImageSeek.SetListedPatterns(std::move(listed));
    finder_ = &ImageSeek;
    for (const auto& pattern : patterns) {
        ImageSeek.SetPattern(pattern);
        ImageSeek.Search(0, 0, 0, 0);
    }
    finder_ = nullptr;
    CountUnsearched(ImageSeek, modern, webReady);
    // The list names its files by their numbers in the finder's listing: the names are kept
    // once, not once there and again here.
    colMedia_.AdoptNames(ImageSeek.TakeListedNames());
    subfoldersHoldMedia_ = colMedia_.empty() && !subdirs && MediaBelow(sourceFolder, patterns);
    log_.Insert("Found " + std::to_string(colMedia_.size()) + " files.");
    return std::move(colMedia_);
}

namespace {

// Lets the tally drop longer extensions before it folds and compares them.
constexpr std::size_t kLongestExtension = [] {
    std::size_t longest = 0;
    for (const auto& format : kMediaFormats) {
        longest = std::max(longest, format.extension.size());
    }
    return longest;
}();

} // namespace

void MediaSearch::CountUnsearched(const FileFinder& finder, bool modern, bool webReady) {
    unsearched_.clear();
    // One counter per table row, under the same index.
    std::array<std::size_t, kMediaFormats.size()> counts{};
    std::string folded;
    finder.ForEachListedFile([&](std::string_view name) {
        const std::string_view extension = ExtensionOf(name);
        if (extension.empty() || extension.size() > kLongestExtension) {
            return;
        }
        folded = FoldedAscii(extension);
        for (std::size_t k = 0; k < kMediaFormats.size(); ++k) {
            if (kMediaFormats[k].extension == folded) {
                ++counts[k];
                return;
            }
        }
    });
    for (std::size_t k = 0; k < kMediaFormats.size(); ++k) {
        const FormatGroup group = kMediaFormats[k].group;
        // Must agree with the groups Run skips, or a searched format would be reported as
        // unsearched. With only webReady on, Today's rows count as unsearched.
        const bool searched = group == FormatGroup::Classic ||
                              (group == FormatGroup::Today && modern) ||
                              (group == FormatGroup::WebReady && webReady);
        if (!searched && counts[k] > 0) {
            // The pointer stays good after the run, since the table is a constant.
            unsearched_.push_back({&kMediaFormats[k], counts[k]});
        }
    }
}

void MediaSearch::ImageSeek_BrowsingDirectory(const std::string& Directory) {
    log_.Insert("Searching files in " + Directory + " ...");
}

void MediaSearch::UnreadableDirectory(const std::string& Directory, int error) {
    log_.Insert("Cannot read " + Directory +
                (error != 0 ? " (Error " + std::to_string(error) + ": " + std::strerror(error) + ")"
                            : std::string()) +
                "; its files are left out");
}

void MediaSearch::ImageSeek_FoundFile(const std::string& FileName, const std::string& Path) {
    if (finder_ != nullptr) {
        colMedia_.AddListed(Path, finder_->FoundNumber());
    } else {
        colMedia_.Add(Path, FileName);
    }
}

} // namespace vistrelle
