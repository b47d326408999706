/*
 * Splits and joins paths purely by searching for separators; results of type string_view look into
 * the caller's text, which must outlive them, while string results own their bytes.
 */
#include "util/PathText.h"

namespace vistrelle {

std::string_view FileNameOf(std::string_view path) {
    const auto slash = path.find_last_of(kSeparators);
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view ExtensionOf(std::string_view path) {
    // Cutting to the file name first keeps folder dots out: "a.b/clip" has no extension rather
    // than "b/clip".
    const std::string_view name = FileNameOf(path);
    const auto dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

std::string_view FolderPart(std::string_view path) {
    const auto slash = path.find_last_of(kSeparators);
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string FolderOf(std::string_view path) {
    std::string_view folder = FolderPart(path);
    if (folder.empty()) {
        return ".";
    }
    // A lone separator is the root and must stay; otherwise "a/b.jpg" has the folder part "a/" and
    // gives "a".
    if (folder.size() > 1) {
        folder.remove_suffix(1);
    }
    return std::string(folder);
}

std::string_view WithoutTrailingSeparators(std::string_view path) {
    // No match means the path is empty or all separators, so "/" comes back empty.
    const auto last = path.find_last_not_of(kSeparator);
    return last == std::string_view::npos ? std::string_view() : path.substr(0, last + 1);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path += folder;
    // Added unconditionally: "a/" and "b" give "a//b".
    path += kSeparator;
    path += name;
    return path;
}

std::string WithSeparator(std::string_view folder) {
    std::string path(folder);
    if (path.empty() || path.back() != kSeparator) {
        path += kSeparator;
    }
    return path;
}

} // namespace vistrelle
