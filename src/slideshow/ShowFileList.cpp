#include "slideshow/ShowFileList.h"

#include "convert/WebReadyPass.h"
#include "platform/ReadOnlyFile.h"
#include "util/Failure.h"
#include "util/PathText.h"

#include <cerrno>
#include <optional>
#include <unordered_set>
#include <vector>

namespace vistrelle {

namespace {

// Larger than the list of any show of a million slides with web-ready files; a larger file is
// no list of this program's.
constexpr std::uint64_t kLargestList = std::uint64_t{512} << 20;
// A file written by a run has a time no earlier than the run's start by the file system's
// clock, which FAT keeps in steps of two seconds.
constexpr std::int64_t kClockSlack = std::int64_t{2'000'000'000};

// The list's text; nothing when there is none (or nothing that can be read as one).
std::optional<std::string> ReadList(const std::string& path) {
    try {
        platform::ReadOnlyFile file(path);
        if (file.Size() > kLargestList) {
            return std::nullopt;
        }
        std::string text(static_cast<std::size_t>(file.Size()), '\0');
        const std::size_t got = file.ReadAt(0, {reinterpret_cast<std::uint8_t*>(text.data()),
                                                static_cast<std::size_t>(text.size())});
        text.resize(got);
        return text;
    } catch (const Failure&) {
        return std::nullopt;
    }
}

bool IsWebReady(std::string_view name) {
    return name.starts_with(WebReadyPass::kFolderName) &&
           name.substr(WebReadyPass::kFolderName.size()).starts_with("/");
}

bool IsAscii(std::string_view name) {
    for (const char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Files found again by MaybeSameFile's rule: by identity, or by what can be seen of them.
class LookSet {
public:
    void Insert(platform::FileLook look) {
        identities_.insert(look.identity);
        look.identity.inode = 0;
        looks_.insert(look);
    }
    bool MayHold(platform::FileLook look) const {
        if (identities_.contains(look.identity)) {
            return true;
        }
        look.identity.inode = 0;
        return looks_.contains(look);
    }

private:
    std::unordered_set<platform::FileIdentity, platform::FileIdentityHash> identities_;
    std::unordered_set<platform::FileLook, platform::FileLookHash> looks_;
};

} // namespace

ShowFileList::ShowFileList(std::string outputFolder, const platform::FolderClaim& claim, Log& log)
    : outputFolder_(std::move(outputFolder)), claim_(claim), log_(log) {}

std::string ShowFileList::PathOf(std::string_view name) const {
    std::string path = outputFolder_;
    path += platform::kSeparator;
    for (const char c : name) {
        path += c == '/' ? platform::kSeparator : c;
    }
    return path;
}

void ShowFileList::Begin(const ShowFiles& planned, std::int64_t began) {
    const std::string path = PathOf(kFileName);
    const std::optional<std::string> text = ReadList(path);
    if (text) {
        earlier_ = ShowFiles::FromText(*text);
    }
    if (!text || !text->starts_with(ShowFiles().Text())) {
        for (std::int16_t width = 1; width <= 10; ++width) {
            if (platform::LookOf(PathOf(ShowFiles::PageName(width, 0)))) {
                log_.Insert("The output folder has pages of an earlier slideshow but no list of "
                            "them: those this run does not write again stay.");
                break;
            }
        }
    }
    ShowFiles both = earlier_;
    for (const auto& pages : planned.pages()) {
        both.AddPages(pages.width, pages.first, pages.last, began);
    }
    for (const auto& name : planned.names()) {
        both.AddName(name.name, began);
    }
    const std::string list = both.Text();
    platform::WriteFileReplacing(path, {list}, true);
}

ShowFileList::Outcome ShowFileList::Remove(const std::string& name, std::int64_t planned,
                                           std::size_t& removed) {
    if (planned != 0) {
        // Planned by a run that died: its own only when written since it began.
        const auto look = platform::LookOf(PathOf(name));
        if (!look) {
            return Outcome::Gone;
        }
        if (look->modified < planned - kClockSlack) {
            return Outcome::NotOurs;
        }
    }
    switch (claim_.RemoveFile(name)) {
    case platform::FolderClaim::Removal::Removed:
        ++removed;
        return Outcome::Gone;
    case platform::FolderClaim::Removal::NotThere:
        return Outcome::Gone;
    case platform::FolderClaim::Removal::Refused:
        break;
    }
    return Outcome::Stays;
}

void ShowFileList::End(const ShowFiles& written, bool complete,
                       const std::function<bool(std::string_view name)>& isMedia) {
    ShowFiles kept = written;
    std::size_t removed = 0;
    for (const auto& pages : earlier_.pages()) {
        for (std::uint64_t number = pages.first; number <= pages.last; ++number) {
            if (written.HoldsPage(pages.width, number)) {
                continue;
            }
            if (Remove(ShowFiles::PageName(pages.width, number), pages.planned, removed) ==
                Outcome::Stays) {
                kept.AddPages(pages.width, number, number, pages.planned);
            }
        }
    }
    // Where the disk ignores more of letter case than ASCII's, another spelling of a name
    // written now may lead to the file written now.
    std::optional<LookSet> writtenLooks;
    const auto sameAsWritten = [&](const std::string& name) {
        if (!writtenLooks) {
            writtenLooks.emplace();
            for (const auto& file : written.names()) {
                if (!IsAscii(file.name)) {
                    if (const auto look = platform::LookOf(PathOf(file.name))) {
                        writtenLooks->Insert(*look);
                    }
                }
            }
        }
        const auto look = platform::LookOf(PathOf(name));
        return look && writtenLooks->MayHold(*look);
    };
    for (const auto& file : earlier_.names()) {
        if (written.HoldsName(file.name) || (!IsAscii(file.name) && sameAsWritten(file.name))) {
            continue;
        }
        if ((IsWebReady(file.name) && !complete) || isMedia(file.name) ||
            Remove(file.name, file.planned, removed) == Outcome::Stays) {
            kept.AddName(file.name, file.planned);
        }
    }
    if (removed > 0) {
        log_.Insert("Removed " + std::to_string(removed) + (removed == 1 ? " file" : " files") +
                    " of the earlier slideshow.");
    }
    const std::string list = kept.Text();
    platform::WriteFileReplacing(PathOf(kFileName), {list}, true);
    earlier_ = std::move(kept);
}

} // namespace vistrelle
