#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vistrelle {

// Files of a show in its output folder, by their names there ("/" between the parts of a name
// below the folder): its slide and closing pages as runs of numbers, since a show can have a
// million, everything else one by one. An entry is either written (by a run that then ended)
// or planned (by a run that was still writing, which the entry names by the time it began).
class ShowFiles {
public:
    struct Pages {
        std::int16_t width = 1; // of the padded number
        std::uint64_t first = 0;
        std::uint64_t last = 0;   // included
        std::int64_t planned = 0; // when the run that planned them began, ns since 1970; 0: written
    };
    struct Name {
        std::string name;
        std::int64_t planned = 0;
    };

    // "show" + each number from `first` to `last` padded to `width` + ".html"; the number just
    // after the last one added at the same width and time continues that run.
    void AddPages(std::int16_t width, std::uint64_t first, std::uint64_t last,
                  std::int64_t planned = 0);
    // Names that do not belong in a list (empty, absolute, leading out of the folder, or
    // naming no file a run writes) are left out.
    void AddName(std::string name, std::int64_t planned = 0);

    // Whether page `number` of `width`, or the file `name`, is one of these (names compared as
    // the run's names are, without regard to ASCII case).
    bool HoldsPage(std::int16_t width, std::uint64_t number) const;
    bool HoldsName(std::string_view name) const;

    const std::vector<Pages>& pages() const { return pages_; }
    const std::vector<Name>& names() const { return names_; }
    bool empty() const { return pages_.empty() && names_.empty(); }

    // The list's text, and back: lines that cannot be read are left out, and a text of
    // another kind or version gives nothing at all.
    std::string Text() const;
    static ShowFiles FromText(std::string_view text);

    // The file name of one page.
    static std::string PageName(std::int16_t width, std::uint64_t number);
    // Whether `name` is one a run may list: a page, an overview page, the show's script, a
    // piece of the show's list for the one-document player or a file of the web-ready folder.
    static bool Listable(std::string_view name);

private:
    std::vector<Pages> pages_;
    std::vector<Name> names_;
    std::unordered_set<std::string> folded_; // of the names, for HoldsName
};

} // namespace vistrelle
