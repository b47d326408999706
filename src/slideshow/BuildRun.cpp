#include "slideshow/BuildRun.h"

#include "slideshow/CopyNames.h"
#include "slideshow/PageText.h"
#include "slideshow/PageWriter.h"
#include "media/MediaSearch.h"
#include "media/Shuffle.h"
#include "platform/Platform.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace vistrelle {

namespace {

std::int16_t PadWidth(std::size_t count) {
    return static_cast<std::int16_t>(std::to_string(count).size());
}

std::string PagePath(const std::string& outputFolder, std::size_t number, std::int16_t width) {
    return outputFolder + platform::kSeparator + "show" +
           FileTools::PadNumber(std::to_string(number), width) + ".html";
}

std::string_view FolderPart(std::string_view path) {
    const auto slash = path.find_last_of(platform::kSeparator);
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

// Copies media into the output folder under names no earlier copy of the run has taken, and
// never over a media file of the run that already lives in the output folder (the case when
// the output folder is inside, or is, the source folder).
class MediaCopier {
public:
    MediaCopier(const std::string& outputFolder, const MediaList& media, FileTools& files)
        : outputFolder_(outputFolder), media_(media), files_(files) {}

    // The path the page should show.
    std::string Copy(const std::string& mediaPath) {
        if (!sourcesHere_) {
            FindSourcesInOutputFolder();
        }
        const std::string name = FileTools::GetFileName(mediaPath, 0);
        const bool here = InOutputFolder(mediaPath);
        const std::string folded = CopyNames::Folded(name);
        const std::string copyName = names_.Claim(name, [&](const std::string& candidate) {
            const std::string foldedCandidate = CopyNames::Folded(candidate);
            return sourcesHere_->contains(foldedCandidate) && !(here && foldedCandidate == folded);
        });
        const std::string target = outputFolder_ + platform::kSeparator + copyName;
        files_.CopyFile(mediaPath, target, 0);
        return target;
    }

private:
    bool InOutputFolder(std::string_view mediaPath) {
        const std::string folder(FolderPart(mediaPath));
        auto known = folderIsOutput_.find(folder);
        if (known == folderIsOutput_.end()) {
            const auto identity = platform::IdentityOf(folder.empty() ? "." : folder);
            known = folderIsOutput_.emplace(folder, identity && identity == outputIdentity_).first;
        }
        return known->second;
    }

    void FindSourcesInOutputFolder() {
        outputIdentity_ = platform::IdentityOf(outputFolder_);
        sourcesHere_.emplace();
        for (const auto& path : media_) {
            if (InOutputFolder(path)) {
                sourcesHere_->insert(CopyNames::Folded(FileTools::GetFileName(path, 0)));
            }
        }
    }

    const std::string& outputFolder_;
    const MediaList& media_;
    FileTools& files_;
    CopyNames names_;
    std::optional<platform::FileIdentity> outputIdentity_;
    std::optional<std::unordered_set<std::string>> sourcesHere_;
    std::unordered_map<std::string, bool> folderIsOutput_;
};

} // namespace

BuildRun::BuildRun(SettingsReader& settings, Log& log, YieldHook& yield, FileTools& files)
    : settings_(settings), log_(log), yield_(yield), files_(files) {}

RunResult BuildRun::Run() {
    const std::string sourceFolder(TrimSpaces(settings_.Text(TextField::Text1)));
    const std::string outputFolder(TrimSpaces(settings_.Text(TextField::Text2)));
    files_.CreateFolder(outputFolder);

    MediaList colMedia = MediaSearch(settings_, log_).Run(sourceFolder);

    if (IsOn(settings_.Value(CheckBox::chkShuffle))) {
        log_.Insert("Shuffling...");
        RandomizeCollection(colMedia, files_);
    }

    std::string sizeAttributes;
    if (IsOn(settings_.Value(CheckBox::chkFitHoriz))) {
        sizeAttributes += " width=100%";
    }
    if (IsOn(settings_.Value(CheckBox::chkFitVertic))) {
        sizeAttributes += " height=100%";
    }

    RunResult result;
    if (!yield_.Yield(YieldPoint::BeforeFirstSlide)) {
        return result;
    }

    const std::size_t n = colMedia.size();
    const std::int16_t width = PadWidth(n);
    MediaCopier copier(outputFolder, colMedia, files_);
    for (std::size_t i = 1; i <= n; ++i) {
        std::string mediaPath = colMedia[i - 1];
        if (IsOn(settings_.Value(CheckBox::chkCopyImages))) {
            mediaPath = copier.Copy(mediaPath);
        }
        const std::string pagePath = PagePath(outputFolder, i - 1, width);
        if (result.firstPagePath.empty()) {
            result.firstPagePath = pagePath;
        }
        log_.Insert(FileTools::GetFileName(mediaPath, 0) + " -> " +
                    FileTools::GetFileName(pagePath, 0));

        const std::string next = FileTools::PadNumber(std::to_string(i), width);
        const Slide slide{static_cast<std::int32_t>(i), static_cast<std::int32_t>(n), mediaPath,
                          next, sizeAttributes};
        WritePage(pagePath, SlidePageText(slide, settings_));
        if (!yield_.Yield(YieldPoint::AfterPage)) {
            return result;
        }
    }

    log_.Insert("Adding last slide...");
    WritePage(PagePath(outputFolder, n, width), ClosingPageText());
    yield_.Yield(YieldPoint::AfterClosingPage);
    log_.Insert("DONE!");
    result.completed = true;
    return result;
}

} // namespace vistrelle
