#include "slideshow/MediaCopier.h"

#include "util/Failure.h"
#include "util/PathText.h"

#include <cerrno>

namespace vistrelle {

MediaCopier::MediaCopier(const std::string& outputFolder, const MediaList& media, FileTools& files,
                         Log* log)
    : outputFolder_(outputFolder), media_(media), files_(files), log_(log) {}

std::optional<std::string> MediaCopier::Copy(const std::string& mediaPath,
                                             const CopyProgressCallback& progress) {
    if (!started_) {
        started_ = true;
        maxNameBytes_ = platform::MaxNameLength(outputFolder_.empty() ? "." : outputFolder_);
        FindSourcesInOutputFolder();
    }
    const std::string name = FileTools::GetFileName(mediaPath, 0);
    bool inPlace = false;
    std::string target = outputFolder_ + platform::kSeparator + ClaimName(mediaPath, name, inPlace);
    if (inPlace) {
        return target;
    }
    CopyOutcome outcome = CopyOutcome::Copied;
    try {
        outcome = files_.CopyFile(mediaPath, target, 0, progress);
    } catch (const Failure& failure) {
        // FAT, exFAT and NTFS (as Windows writes it) take no name with any of `"*:<>?\|`, a
        // control character or a dot or space at its end; their drivers say so in several ways
        // (exFAT's as "No such file or directory").
        const std::string takeable = CopyNames::Takeable(name);
        const int number = failure.number();
        const bool refused = number == ENOENT || number == EPERM || number == EINVAL ||
                             number == EILSEQ || number == EACCES;
        if (takeable == name || !refused || !platform::IdentityOf(outputFolder_)) {
            throw;
        }
        const std::string copyName = ClaimName(mediaPath, takeable, inPlace);
        if (log_ != nullptr) {
            log_->Insert(name + " is copied as " + copyName +
                         ": the output folder's disk does not take that name");
        }
        target = outputFolder_ + platform::kSeparator + copyName;
        outcome = files_.CopyFile(mediaPath, target, 0, progress);
    }
    if (outcome == CopyOutcome::Stopped) {
        return std::nullopt;
    }
    if (const auto made = platform::LookOf(target)) {
        keep_.Insert(*made);
    }
    return target;
}

std::string MediaCopier::ClaimName(const std::string& mediaPath, const std::string& name,
                                   bool& inPlace) {
    std::optional<platform::FileLook> source;
    return names_.Claim(
        name,
        [&](const std::string& candidate) {
            // A copy under a device name would be written to the device, and a page could
            // never show it.
            if (platform::IsSpecialName(candidate)) {
                return true;
            }
            const auto there = platform::LookOf(outputFolder_ + platform::kSeparator + candidate);
            if (!there) {
                return false; // a free name
            }
            if (!source) {
                source = platform::LookOf(mediaPath);
            }
            // Shown where it is only when surely the media file itself: a file that merely
            // looks like it may be another picture. Where the file system numbers files by
            // spelling, the media file itself, reached through the output folder typed in
            // another letter case, has another identity; it keeps its name, size and times.
            if (source &&
                (there->identity == source->identity ||
                 (candidate == FileNameOf(mediaPath) && platform::MaybeSameFile(*there, *source) &&
                  InOutputFolder(mediaPath)))) {
                inPlace = true;
                return false;
            }
            // Never over a media file of the run or a copy made before; an older copy of an
            // earlier run is replaced.
            return keep_.MayHold(*there);
        },
        maxNameBytes_);
}

void MediaCopier::FileSet::Insert(const platform::FileLook& look) {
    identities_.insert(look.identity);
    platform::FileLook withoutInode = look;
    withoutInode.identity.inode = 0;
    looks_.insert(withoutInode);
}

bool MediaCopier::FileSet::MayHold(const platform::FileLook& look) const {
    platform::FileLook withoutInode = look;
    withoutInode.identity.inode = 0;
    return identities_.contains(look.identity) || looks_.contains(withoutInode);
}

bool MediaCopier::InOutputFolder(std::string_view mediaPath) {
    const std::string folder(FolderPart(mediaPath));
    auto known = folderIsOutput_.find(folder);
    if (known == folderIsOutput_.end()) {
        const std::string path = folder.empty() ? "." : folder;
        const auto identity = platform::IdentityOf(path);
        // A file system that numbers files by the spelling that reached them gives the output
        // folder typed in another letter case another identity.
        const bool output =
            identity && outputIdentity_ &&
            (identity == outputIdentity_ || (identity->device == outputIdentity_->device &&
                                             platform::SameFolder(path, outputFolder_)));
        known = folderIsOutput_.emplace(folder, output).first;
    }
    return known->second;
}

void MediaCopier::FindSourcesInOutputFolder() {
    outputIdentity_ = platform::IdentityOf(outputFolder_);
    for (const auto& path : media_) {
        if (InOutputFolder(path)) {
            if (const auto look = platform::LookOf(path)) {
                keep_.Insert(*look);
            }
        }
    }
}

} // namespace vistrelle
