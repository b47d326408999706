#pragma once

#include "convert/CopyNames.h"
#include "media/MediaList.h"
#include "platform/Platform.h"
#include "slideshow/FileTools.h"
#include "util/Log.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace vistrelle {

// Copies media into the output folder under names no earlier copy of the run has taken, and
// never over a media file of the run. Whether a name is taken is asked of the file system (by
// the identity of the file the name leads to), since the output folder's file system may
// fold case, or fold more than ASCII letters, and only it knows which names are one.
class MediaCopier {
public:
    // `log`, when given, hears of a copy that could not keep its name.
    MediaCopier(const std::string& outputFolder, const MediaList& media, FileTools& files,
                Log* log = nullptr);

    // Copies `mediaPath` (or finds it already in place) and returns the path the page should
    // show; nothing when `progress` stopped the copy. A name the output folder's file system
    // refuses is replaced by one it takes (CopyNames::Takeable), and the log says so.
    std::optional<std::string> Copy(const std::string& mediaPath,
                                    const CopyProgressCallback& progress = {});

private:
    // Files that must not be overwritten, found again by MaybeSameFile's rule.
    class FileSet {
    public:
        void Insert(const platform::FileLook& look);
        bool MayHold(const platform::FileLook& look) const;

    private:
        std::unordered_set<platform::FileIdentity, platform::FileIdentityHash> identities_;
        std::unordered_set<platform::FileLook, platform::FileLookHash> looks_; // inode left out
    };

    // A free name for the copy of `mediaPath` as `name`; `inPlace` is set when the media
    // file itself already has it in the output folder.
    std::string ClaimName(const std::string& mediaPath, const std::string& name, bool& inPlace);
    bool InOutputFolder(std::string_view mediaPath);
    void FindSourcesInOutputFolder();

    const std::string& outputFolder_;
    const MediaList& media_;
    FileTools& files_;
    Log* log_;
    CopyNames names_;
    std::size_t maxNameBytes_ = 0;
    bool started_ = false;
    std::optional<platform::FileIdentity> outputIdentity_;
    FileSet keep_; // media files of the run in the output folder, and the run's copies
    std::unordered_map<std::string, bool> folderIsOutput_;
};

} // namespace vistrelle
