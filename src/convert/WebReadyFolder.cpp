/*
 * Keeps a run from taking its own web-ready copies for source pictures. One function throws when
 * the folder is a link or when the source folder is that folder or lies inside it; the other
 * filters an already gathered media list. Both compare folders by platform identity rather than by
 * path text, and do nothing more when the web-ready folder has no identity.
 */
#include "convert/WebReadyFolder.h"

#include "convert/WebReadyPass.h"
#include "platform/Platform.h"
#include "util/Failure.h"
#include "util/PathText.h"

#include <cerrno>
#include <optional>
#include <unordered_map>

namespace vistrelle {

void CheckWebReadyFolder(const std::string& folder, const std::string& sourceFolder) {
    if (platform::IsLink(folder)) {
        throw Failure(EINVAL,
                      "The web-ready folder is a link; the copies are made only in a folder of "
                      "the output folder's own (remove the link, or choose another output folder)",
                      folder);
    }
    const auto own = platform::IdentityOf(folder);
    if (!own) {
        return;
    }
    // The source folder and every folder above it, by the path as given.
    std::string at = platform::AbsolutePath(sourceFolder);
    // Climbs from the source itself: for /out/web/a/b against /out/web, the third look matches and
    // throws. The depth limit ends the climb even if the parents never settle.
    for (int depth = 0; depth < 4096 && !at.empty(); ++depth) {
        if (platform::IdentityOf(at) == own) {
            throw Failure(EINVAL,
                          "The source folder lies in the output folder's web-ready folder, "
                          "where the copies are made; choose a source or output folder outside "
                          "it",
                          sourceFolder);
        }
        const std::string up = FolderOf(WithoutTrailingSeparators(at));
        if (up == at || up == ".") {
            break;
        }
        at = up;
    }
}

void LeaveOutWebReadyFiles(MediaList& media, const std::string& folder, Log& log) {
    const auto own = platform::IdentityOf(folder);
    if (!own || media.empty()) {
        return;
    }
    const auto thumbnails =
        platform::IdentityOf(JoinPath(folder, std::string(WebReadyPass::kThumbnailFolder)));
    // Files come grouped by folder: one look per folder.
    std::unordered_map<std::string_view, bool> inside;
    // The map's keys are views, so the files kept go to a second list and media stays unchanged
    // until the loop is done.
    MediaList kept;
    std::size_t left = 0;
    for (std::size_t k = 0; k < media.size(); ++k) {
        const std::string_view where = media.Folder(k);
        auto known = inside.find(where);
        if (known == inside.end()) {
            const auto identity =
                platform::IdentityOf(where.empty() ? std::string(".") : std::string(where));
            // The thumbnails check comes first because two empty identities compare equal: without
            // it, a folder that has no identity would count as the missing thumbnail folder and
            // lose its files.
            known = inside.emplace(where, identity == own || (thumbnails && identity == thumbnails))
                        .first;
        }
        if (known->second) {
            ++left;
        } else {
            kept.Add(where, media.Name(k));
        }
    }
    if (left == 0) {
        return;
    }
    media = std::move(kept);
    log.Insert("The web-ready folder " + folder + " is left out of the search (" +
               std::to_string(left) + (left == 1 ? " file" : " files") +
               "): it holds the copies, which are no slides of their own");
}

} // namespace vistrelle
