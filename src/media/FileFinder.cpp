/*
 * Reads a folder tree once, keeps its names and reports the files that match the pattern as
 * events; later searches replay the kept names without reading the directories again. Search picks
 * Walk or Replay by whether listing_ exists, and both go through Report in the same depth-first
 * order. The nodes hold only positions in fileNames_, so a listing is valid only beside the arena
 * it was built with. Setters that change what a walk would read drop both, while SetPattern keeps
 * them because the pattern is applied in Report.
 */
#include "media/FileFinder.h"

#include "platform/Platform.h"
#include "util/AsciiCase.h"
#include "util/NameOrder.h"
#include "util/PathText.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace vistrelle {

struct FileFinder::Node {
    std::string path;          // ends with the separator
    std::size_t firstFile = 0; // in fileNames_
    std::size_t fileCount = 0;
    std::vector<std::pair<std::string, std::unique_ptr<Node>>> folders; // name, listing
};

bool MatchesPattern(std::string_view pattern, std::string_view name) {
    // Greedy matching with one backtrack point: linear for the "*.ext" patterns in use.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::string_view::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || FoldAscii(pattern[p]) == FoldAscii(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            // Lets the last "*" swallow one more character and tries again: "*.jpg" on "a.b.jpg"
            // fails at "b" after the first ".", resumes from there and matches at the second ".".
            // Earlier stars need no retry.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // A "*" left over matches nothing, so "a*" accepts "a"; any other leftover means the name was
    // too short.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

FileFinder::FileFinder() = default;
// Defined here, where Node is complete, because destroying the listing needs its full type.
FileFinder::~FileFinder() = default;

void FileFinder::SetFolder(std::string folder) {
    if (folder != folder_) {
        listing_.reset();
        fileNames_.clear();
    }
    folder_ = std::move(folder);
}

void FileFinder::SetPattern(std::string pattern) {
    pattern_ = std::move(pattern);
}

void FileFinder::SetIncludeSubfolders(bool include) {
    if (include != includeSubfolders_) {
        listing_.reset();
        fileNames_.clear();
    }
    includeSubfolders_ = include;
}

void FileFinder::SetListedPatterns(std::vector<std::string> patterns) {
    listing_.reset();
    fileNames_.clear();
    listedPatterns_ = std::move(patterns);
}

TextArena FileFinder::TakeListedNames() {
    // The nodes' positions mean nothing once the names are handed over, so the next Search walks
    // again.
    listing_.reset();
    return std::exchange(fileNames_, TextArena());
}

void FileFinder::Search(int, int, int, int) {
    if (listing_) {
        Replay(*listing_, folder_);
        return;
    }
    if (folder_.empty() || !platform::IdentityOf(folder_)) {
        return;
    }
    fileNames_.clear();
    auto root = std::make_unique<Node>();
    root->path = WithSeparator(folder_);
    Walk(*root, folder_);
    // Stored only after the walk has finished, so a walk cut short by an exception is never
    // replayed as a full listing.
    listing_ = std::move(root);
}

// Reads the tree once, reporting as it goes so the first search's events come without delay.
void FileFinder::Walk(Node& root, const std::string& rootDirectory) {
    std::unordered_set<platform::FileIdentity, platform::FileIdentityHash> entered;

    struct Step {
        Node* folder;
        std::string directory;
        platform::DirectoryListing listing;
    };
    platform::FileNameFilter listed;
    if (!listedPatterns_.empty()) {
        listed = [this](std::string_view name) {
            return std::any_of(
                listedPatterns_.begin(), listedPatterns_.end(),
                [&](const std::string& pattern) { return MatchesPattern(pattern, name); });
        };
    }
    auto read = [&](Node& folder, const std::string& directory) -> std::optional<Step> {
        auto listing = platform::ReadDirectory(directory, listed);
        // The identity is recorded before any sub-folder is visited, so a link back to a parent
        // ends here instead of looping.
        if (listing.identity && !entered.insert(*listing.identity).second) {
            return std::nullopt; // reached again through a link
        }
        return Step{&folder, directory, std::move(listing)};
    };

    // Depth first with an explicit stack, so deep trees cannot exhaust the call stack.
    std::vector<std::pair<Node*, std::size_t>> pending; // folder, next sub-folder to visit
    auto enter = [&](Step step) {
        Node& folder = *step.folder;
        // Files first, then sub-folders, so each part sorts on its own.
        auto& entries = step.listing.entries;
        const auto folders = std::stable_partition(
            entries.begin(), entries.end(), [](const auto& entry) { return !entry.isFolder; });
        std::sort(entries.begin(), folders,
                  [](const auto& a, const auto& b) { return NameLess(a.name, b.name); });
        // A folder's names are added before any sub-folder is entered, so they form one unbroken
        // run: with 3 files in the root, the next folder's run starts at 3.
        folder.firstFile = fileNames_.size();
        folder.fileCount = static_cast<std::size_t>(folders - entries.begin());
        for (auto file = entries.begin(); file != folders; ++file) {
            fileNames_.Add(file->name);
        }
        if (includeSubfolders_) {
            for (auto sub = folders; sub != entries.end(); ++sub) {
                folder.folders.emplace_back(std::move(sub->name), nullptr);
            }
        }
        std::sort(folder.folders.begin(), folder.folders.end(),
                  [](const auto& a, const auto& b) { return NameLess(a.first, b.first); });
        Report(folder, step.directory);
        if (!step.listing.readable && events_ != nullptr) {
            events_->UnreadableDirectory(step.directory, step.listing.error);
        }
        pending.emplace_back(&folder, 0);
    };

    if (auto first = read(root, rootDirectory)) {
        enter(std::move(*first));
    }
    while (!pending.empty()) {
        auto& [folder, next] = pending.back();
        // Empty places go only now, since next counts positions in this list while it is being
        // visited; Replay follows each remaining pointer without a null check.
        if (next == folder->folders.size()) {
            // Sub-folders reached twice keep no listing; drop their empty places.
            std::erase_if(folder->folders, [](const auto& sub) { return sub.second == nullptr; });
            pending.pop_back();
            continue;
        }
        auto& [name, sub] = folder->folders[next++];
        const std::string directory = folder->path + name;
        auto child = std::make_unique<Node>();
        child->path = WithSeparator(directory);
        Node& childRef = *child;
        if (auto step = read(childRef, directory)) {
            // The node stays at its address when its owner moves, so the step's pointer holds.
            // enter may reallocate pending and leave folder and next dangling, so next was
            // advanced earlier and neither is used afterwards.
            sub = std::move(child);
            enter(std::move(*step));
        }
    }
}

void FileFinder::Replay(const Node& root, const std::string& rootDirectory) {
    // Depth first like the walk, and like it without recursion.
    std::vector<std::pair<const Node*, std::string>> pending;
    pending.emplace_back(&root, rootDirectory);
    while (!pending.empty()) {
        auto [folder, directory] = std::move(pending.back());
        pending.pop_back();
        Report(*folder, directory);
        // Pushed last to first, because the stack gives back the newest entry: sub-folders a, b, c
        // go in as c, b, a and come out in the order the walk visited them.
        for (auto sub = folder->folders.rbegin(); sub != folder->folders.rend(); ++sub) {
            pending.emplace_back(sub->second.get(), folder->path + sub->first);
        }
    }
}

void FileFinder::Report(const Node& folder, const std::string& directory) {
    if (events_ == nullptr) {
        return;
    }
    events_->BrowsingDirectory(directory);
    for (std::size_t k = folder.firstFile; k < folder.firstFile + folder.fileCount; ++k) {
        const std::string_view file = fileNames_[k];
        if (MatchesPattern(pattern_, file)) {
            found_.assign(file);
            // The position in the whole arena, not a count of matches, so it also indexes the
            // names TakeListedNames returns.
            foundNumber_ = k;
            events_->FoundFile(found_, folder.path);
        }
    }
}

} // namespace vistrelle
