/*
 * Gives the address a page uses for a media file: relative to the output folder when the file lies
 * below it, otherwise whatever the platform makes of the full path. An empty relative address is
 * the sign for that second case.
 */
#include "slideshow/MediaAddress.h"

#include "platform/Platform.h"
#include "util/PathText.h"

namespace vistrelle {

namespace {

// The part of `path` below `folder`, empty when `path` does not lie below it.
std::string_view Below(std::string_view folder, std::string_view path) {
    const std::string_view base = WithoutTrailingSeparators(folder);
    if (base.empty() && !folder.empty()) {
        // The root: every absolute path lies below it.
        return path.empty() || path[0] != kSeparator ? std::string_view{} : path.substr(1);
    }
    // The separator check keeps "/outer/a.jpg" from counting as below "/out".
    if (base.empty() || path.size() <= base.size() + 1 || path.substr(0, base.size()) != base ||
        path[base.size()] != kSeparator) {
        return {};
    }
    return path.substr(base.size() + 1);
}

} // namespace

std::string MediaAddress(std::string_view outputFolder, std::string_view mediaPath) {
    std::string_view rest = Below(outputFolder, mediaPath);
    std::string relative;
    bool firstPart = true;
    bool colonFirst = false;
    while (!rest.empty()) {
        const std::size_t end = rest.find(kSeparator);
        const std::string_view part = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (part.empty() || part == ".") {
            continue; // "a//b" and "a/./b" name a/b
        }
        if (part == "..") {
            // A ".." may lead out of the folder, so the parts gathered so far are dropped and the
            // full path is used.
            relative.clear();
            break;
        }
        if (firstPart) {
            colonFirst = part.find(':') != std::string_view::npos;
            firstPart = false;
        } else {
            relative += '/';
        }
        relative += part;
    }
    if (relative.empty()) {
        return platform::AddressPath(std::string(mediaPath));
    }
    // A browser would read "a:" in "a:b.jpg" as a scheme; "./a:b.jpg" stays a relative path.
    return colonFirst ? "./" + relative : relative;
}

} // namespace vistrelle
