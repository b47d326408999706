#pragma once

#include "util/TextArena.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vistrelle {

// What a search reports, in the order it walks.
class FileFinderEvents {
public:
    virtual ~FileFinderEvents() = default;
    // A folder the search enters; `Directory` is its path as text.
    virtual void BrowsingDirectory(const std::string& Directory) = 0;
    // A regular file matching the pattern; `Path` ends with the separator.
    virtual void FoundFile(const std::string& FileName, const std::string& Path) = 0;
    // A folder the walk entered but could not read, right after it was announced, once per
    // walk (not again when later searches serve their events from the listing); `error` is
    // the system's error number, 0 where it cannot say.
    virtual void UnreadableDirectory(const std::string& Directory, int error) {
        (void)Directory;
        (void)error;
    }
};

// Walks a folder (and its sub-folders, if asked) and reports the files that match a pattern.
//
// A folder is announced, then its matching files in name order, then its sub-folders in the
// same order, depth first. Linked folders are followed, but no folder is entered twice in one
// walk. Only regular files are reported (links to them included). A missing start folder, or
// empty folder text, gives no events at all; an unreadable folder gives no files.
//
// The first search reads the tree; later searches of the same folder serve their events from
// that listing, exactly as another walk would report them, so ten patterns cost one walk.
class FileFinder {
public:
    FileFinder();
    ~FileFinder();
    FileFinder(const FileFinder&) = delete;
    FileFinder& operator=(const FileFinder&) = delete;

    void SetFolder(std::string folder);
    // "*" matches any run of characters, "?" any one; letters match in any case.
    void SetPattern(std::string pattern);
    void SetIncludeSubfolders(bool include);

    // The listing keeps only the files whose names match one of `patterns`, so files that no
    // search will report cost no memory (a folder of a million earlier pages among the
    // media). Give it every pattern the searches will use; empty, the default, keeps every
    // file. Setting it starts a new listing.
    void SetListedPatterns(std::vector<std::string> patterns);

    // Subscribes the receiver of the events; nullptr ends the subscription.
    void SetEvents(FileFinderEvents* events) { events_ = events; }

    // The four arguments are reserved (0). Returns when every event has been raised.
    void Search(int, int, int, int);

    // Calls `each` with the name of every file the last walk listed, matching or not, from
    // the listing it keeps: what the searches passed over is counted without another walk.
    template <typename Each> void ForEachListedFile(Each&& each) const {
        for (std::size_t k = 0; k < fileNames_.size(); ++k) {
            each(fileNames_[k]);
        }
    }

    // While FoundFile is being told: the file's number among the listing's names, the texts
    // that TakeListedNames hands over.
    std::size_t FoundNumber() const { return foundNumber_; }

    // Hands over the names of every file the last walk listed, folder after folder and each
    // folder's in name order, so that a caller keeping the files found need not copy their
    // names: FoundNumber numbered them in it. The next search walks the folder again.
    TextArena TakeListedNames();

private:
    struct Node;

    void Walk(Node& folder, const std::string& directory);
    void Replay(const Node& root, const std::string& rootDirectory);
    void Report(const Node& folder, const std::string& directory);

    std::string folder_;
    std::string pattern_;
    bool includeSubfolders_ = false;
    std::vector<std::string> listedPatterns_;
    FileFinderEvents* events_ = nullptr;
    std::unique_ptr<Node> listing_;
    // The names of the listing's files, folder after folder, each folder's in name order.
    TextArena fileNames_;
    std::string found_; // the name handed to FoundFile, reused so a file costs no allocation
    std::size_t foundNumber_ = 0;
};

// Whether `name` matches the wildcard `pattern` ("*", "?"), ASCII letters in any case.
bool MatchesPattern(std::string_view pattern, std::string_view name);

} // namespace vistrelle
