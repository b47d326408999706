#include "slideshow/BuildRun.h"

#include "media/MediaProbe.h"
#include "media/MediaSearch.h"
#include "media/MediaSummary.h"
#include "media/Shuffle.h"
#include "platform/Platform.h"
#include "slideshow/MediaAddress.h"
#include "slideshow/MediaCopier.h"
#include "slideshow/OverviewChain.h"
#include "slideshow/PageText.h"
#include "slideshow/PageWriter.h"
#include "util/Failure.h"
#include "util/FieldText.h"
#include "util/PathText.h"

#include <optional>

namespace vistrelle {

namespace {

std::int16_t PadWidth(std::size_t count) {
    return static_cast<std::int16_t>(std::to_string(count).size());
}

// Runs `action`; a failure in it is told as a failure of `step`.
template <typename Action> auto AtStep(RunStep step, Action&& action) -> decltype(action()) {
    try {
        return action();
    } catch (Failure& failure) {
        failure.SetStep(step);
        throw;
    }
}

std::string PagePath(const std::string& outputFolder, std::size_t number, std::int16_t width) {
    return JoinPath(outputFolder,
                    "show" + FileTools::PadNumber(std::to_string(number), width) + ".html");
}

} // namespace

BuildRun::BuildRun(SettingsReader& settings, Log& log, YieldHook& yield, FileTools& files,
                   PageFormat format)
    : settings_(settings), log_(log), yield_(yield), files_(files), format_(format) {}

RunResult BuildRun::Run() {
    // In their ordinary form, as the log and the pages show every path made from them, and
    // absolute: a page names its pictures by paths that a browser would otherwise read
    // against the page's own folder.
    const auto folder = [&](TextField field) {
        return platform::AbsolutePath(
            platform::OrdinaryPath(std::string(TrimSpaces(settings_.Text(field)))));
    };
    const std::string sourceFolder = folder(TextField::Text1);
    const std::string outputFolder = folder(TextField::Text2);
    // A mistyped source must not turn into an empty slideshow over the pages already there.
    AtStep(RunStep::SearchingSourceFolder, [&] { platform::RequireFolder(sourceFolder); });
    AtStep(RunStep::CreatingOutputFolder, [&] { files_.CreateFolder(outputFolder); });
    // Two runs into one folder would leave a mix of both.
    const platform::FolderClaim claim =
        AtStep(RunStep::CreatingOutputFolder, [&] { return platform::FolderClaim(outputFolder); });

    MediaSearch search(settings_, log_);
    MediaList colMedia =
        AtStep(RunStep::SearchingSourceFolder, [&] { return search.Run(sourceFolder); });
    // What will not show is told before "DONE!": every clip's header is read as its slide
    // is made (clips are few), and what no search took is counted from the same walk.
    MediaSummary summary;
    summary.AddUnsearched(search.Unsearched());

    if (IsOn(settings_.Value(CheckBox::chkShuffle))) {
        log_.Insert("Shuffling...");
        AtStep(RunStep::Shuffling, [&] { RandomizeCollection(colMedia, files_); });
    }

    std::string sizeAttributes;
    if (IsOn(settings_.Value(CheckBox::chkFitHoriz))) {
        sizeAttributes += " width=100%";
    }
    if (IsOn(settings_.Value(CheckBox::chkFitVertic))) {
        sizeAttributes += " height=100%";
    }

    RunResult result;
    const std::size_t n = colMedia.size();
    const std::int16_t width = PadWidth(n);
    std::optional<OverviewChain> overview;
    if (IsOn(settings_.Value(CheckBox::chkOverview))) {
        overview.emplace(outputFolder, n,
                         FileTools::GetFileName(PagePath(outputFolder, 0, width), 0), log_);
    }
    // The overview's last page comes before the closing page, which leads back to it.
    const auto finishOverview = [&] {
        if (overview) {
            AtStep(RunStep::WritingPage, [&] { overview->Finish(); });
        }
    };
    const auto writeClosingPage = [&](std::size_t number) {
        // Classic pages stay as they were, the closing page included.
        const std::string text = overview && format_ != PageFormat::Classic
                                     ? ClosingPageText(OverviewChain::FirstPageName())
                                     : std::string(ClosingPageText());
        AtStep(RunStep::WritingPage,
               [&] { WritePage(PagePath(outputFolder, number, width), text); });
    };
    // A run that stops early still leaves a chain that ends: the closing page becomes the
    // page the last slide written leads to.
    const auto stop = [&](std::size_t slidesWritten) {
        // A run that has written no slide leaves the folder's earlier show as it was: its
        // closing page would only take the place of that show's first page.
        if (slidesWritten == 0) {
            return result;
        }
        // Not flushed: a stop is asked for by someone leaving (a closing window), who is
        // not kept waiting on the disk; only "DONE!" promises that all is on it.
        finishOverview();
        writeClosingPage(slidesWritten);
        return result;
    };
    if (!yield_.Yield(YieldPoint::BeforeFirstSlide)) {
        return stop(0);
    }

    MediaCopier copier(outputFolder, colMedia, files_, &log_);
    for (std::size_t i = 1; i <= n; ++i) {
        RunProgress progress{i - 1, n, 0, 0};
        if (!yield_.Progress(progress)) {
            return stop(i - 1);
        }
        std::string mediaPath = colMedia[i - 1];
        if (GetFileType(mediaPath) == 2) {
            summary.Add(mediaPath, ProbeMedia(mediaPath));
        }
        if (IsOn(settings_.Value(CheckBox::chkCopyImages))) {
            const auto copy = AtStep(RunStep::CopyingMediaFile, [&] {
                return copier.Copy(mediaPath, [&](std::uint64_t done, std::uint64_t total) {
                    progress.copiedBytes = done;
                    progress.copyBytes = total;
                    return yield_.Progress(progress);
                });
            });
            if (!copy) {
                return stop(i - 1);
            }
            mediaPath = *copy;
        }
        const std::string pagePath = PagePath(outputFolder, i - 1, width);
        if (result.firstPagePath.empty()) {
            result.firstPagePath = pagePath;
        }
        log_.Insert(FileTools::GetFileName(mediaPath, 0) + " -> " +
                    FileTools::GetFileName(pagePath, 0));

        const std::string next = FileTools::PadNumber(std::to_string(i), width);
        const std::string address = platform::AddressPath(mediaPath);
        const Slide slide{static_cast<std::int32_t>(i), static_cast<std::int32_t>(n), address, next,
                          sizeAttributes};
        AtStep(RunStep::WritingPage,
               [&] { WritePage(pagePath, SlidePageText(slide, settings_, format_)); });
        if (overview) {
            std::optional<std::string> picture;
            if (GetFileType(mediaPath) == kPicture) {
                picture = MediaAddress(outputFolder, mediaPath);
            }
            AtStep(RunStep::WritingPage, [&] {
                overview->Add({FileTools::GetFileName(pagePath, 0),
                               FileTools::GetFileName(mediaPath, 0), std::move(picture)});
            });
        }
        if (!yield_.Yield(YieldPoint::AfterPage)) {
            return stop(i);
        }
    }

    finishOverview();
    log_.Insert("Adding last slide...");
    writeClosingPage(n);
    // "DONE!" means on disk.
    AtStep(RunStep::FlushingToDisk, [&] { platform::FlushFileSystem(outputFolder); });
    yield_.Yield(YieldPoint::AfterClosingPage);
    if (const std::string text = summary.Text(); !text.empty()) {
        log_.Insert(text);
    }
    log_.Insert("DONE!");
    result.completed = true;
    return result;
}

} // namespace vistrelle
