#pragma once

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

// Hands out the file names of the copies of one run, so no two copies share a name, compared
// without regard to ASCII case: the first copy of "a.jpg" keeps its name, later ones become
// "a (2).jpg", "a (3).jpg", ... A name longer than `maxBytes` loses the end of its stem
// (never a part of a character, never " (k)" or the extension).
class CopyNames {
public:
    // `blocked` may refuse a candidate for reasons of its own (a file of the run lives there).
    std::string Claim(std::string_view name,
                      const std::function<bool(const std::string&)>& blocked = {},
                      std::size_t maxBytes = 0);

    // The same text in the form Claim compares names in.
    static std::string Folded(std::string_view name);

    // `name` as every disk takes it: the characters that FAT, exFAT or NTFS (as Windows
    // writes it) refuse, and a dot or space at the end, become "_".
    static std::string Takeable(std::string_view name);

private:
    std::unordered_set<std::string> used_;
};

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
