#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace vistrelle {

// Hands out the file names of the copies of one run, so no two copies share a name, compared
// without regard to case (the output folder may be on a file system that ignores it): the
// first copy of "a.jpg" keeps its name, later ones become "a (2).jpg", "a (3).jpg", ...
class CopyNames {
public:
    // `blocked` may refuse a candidate for reasons of its own (a source file lives there).
    std::string Claim(std::string_view name,
                      const std::function<bool(const std::string&)>& blocked = {});

    // The same text in the form Claim compares names in.
    static std::string Folded(std::string_view name);

private:
    std::unordered_set<std::string> used_;
};

} // namespace vistrelle
