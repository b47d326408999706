#pragma once

#include "util/TextArena.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vistrelle {

// The run's list of media file paths, in search order. A path is kept as its folder, held once
// for all the files found in it, and its name in an arena: a million files cost their names
// and a few bytes each, not a heap string apiece.
class MediaList {
public:
    class const_iterator;
    using value_type = std::string;
    using size_type = std::size_t;

    MediaList() = default;
    MediaList(std::initializer_list<std::string_view> paths);
    MediaList(const MediaList& other);
    MediaList& operator=(const MediaList& other);
    MediaList(MediaList&&) noexcept = default;
    MediaList& operator=(MediaList&&) noexcept = default;

    // Adds `name` found in `folder` (which ends with the separator, or is empty).
    void Add(std::string_view folder, std::string_view name);
    // Adds a whole path; its folder is everything up to the last separator.
    void push_back(std::string_view path);

    // A list made from a search that keeps the names it lists in an arena of its own: each
    // file found is added with `name`, its number in that arena, and the arena is handed over
    // whole once the search is done (AdoptNames), so every name is kept once. Nothing may be
    // added by name between the first AddListed and AdoptNames.
    void AddListed(std::string_view folder, std::size_t name);
    // Takes `names` as the texts that AddListed's numbers name. Throws std::logic_error when
    // names were added to the list otherwise, or a number is not in `names`.
    void AdoptNames(TextArena names);

    // Path `k`: its folder followed by its name.
    std::string operator[](std::size_t k) const;
    std::string_view Folder(std::size_t k) const { return folders_[entries_[k].folder]; }
    std::string_view Name(std::size_t k) const { return names_[entries_[k].name]; }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear();

    // Puts the list in the order given: item `order[k]` of the list as it is becomes item k.
    void Reorder(const std::vector<std::size_t>& order);

    const_iterator begin() const;
    const_iterator end() const;

    friend bool operator==(const MediaList& a, const MediaList& b);

private:
    struct Entry {
        std::uint32_t folder;
        std::uint32_t name;
    };

    std::uint32_t FolderNumber(std::string_view folder);

    TextArena folders_;
    TextArena names_;
    // A deque grows in fixed pieces: a million entries are never copied to a larger place,
    // which would need half as much again for a moment.
    std::deque<Entry> entries_;
    // Folder text to its number; the views point into folders_, which never moves a text.
    std::unordered_map<std::string_view, std::uint32_t> folderNumbers_;
    std::uint32_t lastFolder_ = 0;
};

// Walks the paths in order.
class MediaList::const_iterator {
public:
    // Each step makes a new string, so the iterator can only be read through, as an input
    // iterator is; it can step back as well, for reading a list backwards.
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string;

    const_iterator() = default;
    const_iterator(const MediaList* list, std::size_t k) : list_(list), k_(k) {}

    std::string operator*() const { return (*list_)[k_]; }
    const_iterator& operator++() {
        ++k_;
        return *this;
    }
    const_iterator operator++(int) {
        const_iterator before = *this;
        ++k_;
        return before;
    }
    const_iterator& operator--() {
        --k_;
        return *this;
    }
    const_iterator operator--(int) {
        const_iterator before = *this;
        --k_;
        return before;
    }
    bool operator==(const const_iterator& other) const { return k_ == other.k_; }

private:
    const MediaList* list_ = nullptr;
    std::size_t k_ = 0;
};

inline MediaList::const_iterator MediaList::begin() const {
    return const_iterator(this, 0);
}

inline MediaList::const_iterator MediaList::end() const {
    return const_iterator(this, size());
}

} // namespace vistrelle
