/*
 * Keeps file paths as pairs of numbers, one for the folder text and one for the name text, so a
 * folder shared by many files is stored once. A list is filled either by name, or by numbers into
 * an arena that AdoptNames supplies afterwards. Until that arena arrives the numbers lead nowhere,
 * and no path may be read, compared or copied.
 */
#include "media/MediaList.h"

#include "util/PathText.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace vistrelle {

MediaList::MediaList(std::initializer_list<std::string_view> paths) {
    for (const auto path : paths) {
        push_back(path);
    }
}

// Adds the paths anew instead of copying members, because a copied folderNumbers_ would keep views
// into the other list's folders_. The copy also holds just the names its entries use.
MediaList::MediaList(const MediaList& other) {
    for (std::size_t k = 0; k < other.size(); ++k) {
        Add(other.Folder(k), other.Name(k));
    }
}

MediaList& MediaList::operator=(const MediaList& other) {
    if (this != &other) {
        MediaList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

std::uint32_t MediaList::FolderNumber(std::string_view folder) {
    // Files come folder by folder, so the folder of the last file is nearly always the one.
    if (!folders_.empty() && folders_[lastFolder_] == folder) {
        return lastFolder_;
    }
    const auto known = folderNumbers_.find(folder);
    if (known != folderNumbers_.end()) {
        lastFolder_ = known->second;
        return lastFolder_;
    }
    if (folders_.size() >= std::numeric_limits<std::uint32_t>::max()) {
        throw std::bad_alloc();
    }
    lastFolder_ = static_cast<std::uint32_t>(folders_.Add(folder));
    // The key is the arena's own text, since the caller's view may not outlive the call.
    folderNumbers_.emplace(folders_[lastFolder_], lastFolder_);
    return lastFolder_;
}

void MediaList::Add(std::string_view folder, std::string_view name) {
    if (names_.size() >= std::numeric_limits<std::uint32_t>::max()) {
        throw std::bad_alloc();
    }
    const std::uint32_t folderNumber = FolderNumber(folder);
    const auto nameNumber = static_cast<std::uint32_t>(names_.Add(name));
    entries_.push_back(Entry{folderNumber, nameNumber});
}

void MediaList::AddListed(std::string_view folder, std::size_t name) {
    if (name >= std::numeric_limits<std::uint32_t>::max()) {
        throw std::bad_alloc();
    }
    const std::uint32_t folderNumber = FolderNumber(folder);
    entries_.push_back(Entry{folderNumber, static_cast<std::uint32_t>(name)});
}

void MediaList::AdoptNames(TextArena names) {
    // Adopting over existing names would make the numbers Add gave out mean other texts.
    if (!names_.empty()) {
        throw std::logic_error("MediaList::AdoptNames: the list has names of its own");
    }
    // Every number is checked before names_ changes, so a throw leaves the list as it was.
    for (const Entry& entry : entries_) {
        if (entry.name >= names.size()) {
            throw std::logic_error("MediaList::AdoptNames: a name number past the names");
        }
    }
    names_ = std::move(names);
}

void MediaList::push_back(std::string_view path) {
    Add(FolderPart(path), FileNameOf(path));
}

std::string MediaList::operator[](std::size_t k) const {
    const std::string_view folder = Folder(k);
    const std::string_view name = Name(k);
    std::string path;
    path.reserve(folder.size() + name.size());
    path.append(folder).append(name);
    return path;
}

void MediaList::clear() {
    folders_.clear();
    names_.clear();
    entries_.clear();
    folderNumbers_.clear();
    lastFolder_ = 0;
}

// Entries move, texts stay. With paths a, b, c the order {2, 0, 1} gives c, a, b. An index left
// out drops its path, and one past the end throws before entries_ changes.
void MediaList::Reorder(const std::vector<std::size_t>& order) {
    std::deque<Entry> arranged;
    for (const std::size_t k : order) {
        arranged.push_back(entries_.at(k));
    }
    entries_ = std::move(arranged);
}

bool operator==(const MediaList& a, const MediaList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t k = 0; k < a.size(); ++k) {
        // Whole paths are compared, so equal lists may number their texts differently.
        if (a[k] != b[k]) {
            return false;
        }
    }
    return true;
}

} // namespace vistrelle
