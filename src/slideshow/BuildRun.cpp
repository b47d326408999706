#include "slideshow/BuildRun.h"

#include "media/MediaSearch.h"
#include "media/MediaSummary.h"
#include "media/Shuffle.h"
#include "media/TakenOrder.h"
#include "media/headers/MediaProbe.h"
#include "platform/Platform.h"
#include "slideshow/MediaAddress.h"
#include "slideshow/MediaCopier.h"
#include "slideshow/OverviewChain.h"
#include "slideshow/PageText.h"
#include "slideshow/PageWriter.h"
#include "slideshow/ShowScript.h"
#include "slideshow/TodayPage.h"
#include "util/Failure.h"
#include "util/FieldText.h"
#include "util/MaxSize.h"
#include "util/PathText.h"

#include <optional>
#include <utility>

namespace vistrelle {

namespace {

// The longer edge of an overview's thumbnails, made with the web-ready copies: twice the
// overview's box, for screens of two pixels to the point.
constexpr std::uint32_t kOverviewThumbnailSize = 320;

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

// However a run ends, the pages still waiting to replace earlier ones (WriteFileReplacing)
// take their names. A run that ends well has done so itself and seen any failure; one that
// is failing already has its failure to tell, and nothing is left waiting behind it.
struct WaitingPagesFinished {
    WaitingPagesFinished() = default;
    WaitingPagesFinished(const WaitingPagesFinished&) = delete;
    WaitingPagesFinished& operator=(const WaitingPagesFinished&) = delete;
    ~WaitingPagesFinished() {
        try {
            platform::FinishReplacing();
        } catch (...) {
        }
    }
};

} // namespace

BuildRun::BuildRun(SettingsReader& settings, Log& log, YieldHook& yield, FileTools& files,
                   PageFormat format, const WebReadySettings& webReady)
    : settings_(settings), log_(log), yield_(yield), files_(files), format_(format),
      webReady_(webReady) {}

RunResult BuildRun::Run() {
    // However the run ends, nothing of it stays open in the output folder afterwards (after
    // the flush on "DONE!"): a disk can be unplugged as soon as the run is over.
    struct LetGoAtTheEnd {
        LetGoAtTheEnd() = default;
        LetGoAtTheEnd(const LetGoAtTheEnd&) = delete;
        LetGoAtTheEnd& operator=(const LetGoAtTheEnd&) = delete;
        ~LetGoAtTheEnd() { platform::LetGoOfFilesMadeAhead(); }
    } const letGo;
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
    // Held after the claim, so that the pages take their names while the folder is held.
    const WaitingPagesFinished waitingPages;

    MediaSearch search(settings_, log_);
    MediaList colMedia =
        AtStep(RunStep::SearchingSourceFolder, [&] { return search.Run(sourceFolder); });
    // What will not show is told before "DONE!": every clip's header is read as its slide
    // is made (clips are few), and what no search took is counted from the same walk.
    MediaSummary summary;
    summary.AddUnsearched(search.Unsearched());

    // Date order reads every file's header, the pictures' too; the summary takes them from
    // there. Shuffle wins over it.
    bool headersRead = false;
    if (IsOn(settings_.Value(CheckBox::chkShuffle))) {
        log_.Insert("Shuffling...");
        AtStep(RunStep::Shuffling, [&] { RandomizeCollection(colMedia, files_); });
    } else if (IsOn(settings_.Value(CheckBox::chkDateOrder))) {
        log_.Insert("Sorting by date taken...");
        OrderByTaken(colMedia,
                     [&](std::size_t k, const MediaInfo& info) { summary.Add(colMedia[k], info); });
        headersRead = true;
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
    const bool today = format_ == PageFormat::Today;
    const auto number = [&](std::size_t page) {
        return FileTools::PadNumber(std::to_string(page), width);
    };
    const std::string firstPage = number(0);
    const std::string closingPage = number(n);
    // Every web-ready run has an overview: the pass that makes the files makes its pictures.
    const bool overviewOn = IsOn(settings_.Value(CheckBox::chkOverview));
    const bool webReadyOn = IsOn(settings_.Value(CheckBox::chkWebReady));
    std::optional<OverviewChain> overview;
    if (overviewOn || webReadyOn) {
        overview.emplace(outputFolder, n,
                         FileTools::GetFileName(PagePath(outputFolder, 0, width), 0), log_);
    }
    // The overview's last page comes before the closing page, which leads back to it.
    const auto finishOverview = [&] {
        if (overview) {
            AtStep(RunStep::WritingPage, [&] { overview->Finish(); });
        }
    };
    // The closing page as page `page`, after `page` slides. Classic pages stay as they were,
    // the closing page included.
    const auto writeClosingPage = [&](std::size_t page) {
        std::string text;
        if (!today) {
            text = ClosingPageText();
        } else {
            const std::string own = number(page);
            const std::string previous = page == 0 ? std::string() : number(page - 1);
            ClosingPage closing{own, firstPage, previous, {}};
            if (page > 0) {
                closing.links.push_back(StartAgainLink(firstPage));
            }
            if (overview) {
                closing.links.push_back({OverviewChain::FirstPageName(), "Overview"});
            }
            text = TodayClosingPageText(closing);
        }
        AtStep(RunStep::WritingPage, [&] { WritePage(PagePath(outputFolder, page, width), text); });
    };
    // A run that stops early still leaves a chain that ends: the closing page becomes the
    // page the last slide written leads to.
    const auto stop = [&](std::size_t slidesWritten) {
        // A run that has written no slide leaves the folder's earlier show as it was: its
        // closing page would only take the place of that show's first page.
        if (slidesWritten == 0) {
            return result;
        }
        // Not flushed beyond the pages still waiting to replace earlier ones: a stop is asked
        // for by someone leaving (a closing window), who is not kept waiting on the disk;
        // only "DONE!" promises that all is on it.
        finishOverview();
        writeClosingPage(slidesWritten);
        AtStep(RunStep::WritingPage, [] { platform::FinishReplacing(); });
        return result;
    };
    // The workers make the files ahead of the pages, so this is decided once for the run.
    std::optional<WebReadyPass> webReady;
    if (webReadyOn) {
        AtStep(RunStep::CopyingMediaFile, [&] {
            WebReadySettings settings = webReady_;
            const std::string typed = settings_.Text(TextField::txtMaxSize);
            const std::string_view maxSize = TrimSpaces(typed);
            if (const auto pixels = ParseMaxSize(maxSize)) {
                settings.maxSize = *pixels;
            } else {
                // A mistyped size in the window is said and the run goes on, at the usual size.
                settings.maxSize = kDefaultMaxSize;
                log_.Insert("The maximum size " + MaxSizeProblem(maxSize) +
                            ": web-ready files are made at most " +
                            std::to_string(kDefaultMaxSize) + " pixels.");
            }
            if (overview) {
                settings.thumbnailSize = kOverviewThumbnailSize;
            }
            webReady.emplace(outputFolder, colMedia, settings, log_);
        });
    }
    if (!yield_.Yield(YieldPoint::BeforeFirstSlide)) {
        return stop(0);
    }
    if (today) {
        AtStep(RunStep::WritingPage,
               [&] { WritePage(JoinPath(outputFolder, kShowScriptName), ShowScriptText()); });
    }

    MediaCopier copier(outputFolder, colMedia, files_, &log_);
    // The media path that slide `i`'s page shows: the web-ready file's when that is on, the
    // copy's when copying is on; and the picture that the web-ready pass made to stand for it
    // in the overview, if any. Nothing when `progress` stopped the run. Called once per slide,
    // in slide order.
    struct PreparedMedia {
        std::string path;
        std::string picture;
    };
    const auto prepare = [&](std::size_t i, RunProgress& progress) -> std::optional<PreparedMedia> {
        const std::string& mediaPath = colMedia[i - 1];
        if (webReady) {
            auto made = webReady->Take(i - 1, [&](const WebReadyProgress& pass) {
                progress.converting = pass.started;
                progress.convertCount = pass.toDo;
                return yield_.Progress(progress);
            });
            if (!made) {
                return std::nullopt;
            }
            if (made->ready) {
                // A clip's poster stands for it where the pass made no thumbnail.
                std::string picture =
                    made->thumbnail.empty() ? std::move(made->poster) : std::move(made->thumbnail);
                return PreparedMedia{std::move(made->path), std::move(picture)};
            }
            ++result.notWebReady; // the slide shows the original, as without the option
        }
        if (!IsOn(settings_.Value(CheckBox::chkCopyImages))) {
            return PreparedMedia{mediaPath, {}};
        }
        auto copy = AtStep(RunStep::CopyingMediaFile, [&] {
            return copier.Copy(mediaPath, [&](std::uint64_t done, std::uint64_t total) {
                progress.copiedBytes = done;
                progress.copyBytes = total;
                return yield_.Progress(progress);
            });
        });
        if (!copy) {
            return std::nullopt;
        }
        return PreparedMedia{std::move(*copy), {}};
    };
    const auto addressOf = [&](const std::string& mediaPath) {
        // Today's pages name the files inside the output folder relatively, so the show can
        // be moved, and so do pages with web-ready files; classic pages keep the absolute
        // paths they always had.
        return today || webReady ? MediaAddress(outputFolder, mediaPath)
                                 : platform::AddressPath(mediaPath);
    };
    // Today's pages have the browser fetch the next slide's file ahead, so its copy is made
    // (and its name known) before the page that names it is written.
    std::optional<PreparedMedia> prepared;
    for (std::size_t i = 1; i <= n; ++i) {
        RunProgress progress{i - 1, n, 0, 0};
        if (!yield_.Progress(progress)) {
            return stop(i - 1);
        }
        if (!headersRead && GetFileType(colMedia[i - 1]) == 2) {
            summary.Add(colMedia[i - 1], ProbeMedia(colMedia[i - 1]));
        }
        // The slide prepared ahead, if any, is taken (leaving none) or this one is prepared now.
        std::optional<PreparedMedia> media =
            prepared ? std::exchange(prepared, std::nullopt) : prepare(i, progress);
        if (!media) {
            return stop(i - 1);
        }
        const std::string& mediaPath = media->path;
        std::string nextMedia;
        bool stopAfterPage = false;
        if (today && i < n) {
            // Told as the page after this one, which is written as soon as the copy is made.
            RunProgress ahead{i, n, 0, 0};
            prepared = prepare(i + 1, ahead);
            if (prepared) {
                nextMedia = addressOf(prepared->path);
            } else {
                stopAfterPage = true; // this slide's page is still written, as without the copy
            }
        }
        const std::string pagePath = PagePath(outputFolder, i - 1, width);
        if (result.firstPagePath.empty()) {
            result.firstPagePath = pagePath;
        }
        log_.Insert(FileTools::GetFileName(mediaPath, 0) + " -> " +
                    FileTools::GetFileName(pagePath, 0));

        const std::string next = number(i);
        const std::string previous = i == 1 ? std::string() : number(i - 2);
        const std::string address = addressOf(mediaPath);
        const Slide slide{static_cast<std::int32_t>(i),
                          static_cast<std::int32_t>(n),
                          address,
                          next,
                          sizeAttributes,
                          previous,
                          firstPage,
                          closingPage,
                          nextMedia};
        AtStep(RunStep::WritingPage,
               [&] { WritePage(pagePath, SlidePageText(slide, settings_, format_)); });
        if (overview) {
            std::optional<std::string> picture;
            if (!media->picture.empty()) {
                picture = MediaAddress(outputFolder, media->picture);
            } else if (GetFileType(mediaPath) == kPicture) {
                picture = MediaAddress(outputFolder, mediaPath);
            }
            AtStep(RunStep::WritingPage, [&] {
                overview->Add({FileTools::GetFileName(pagePath, 0),
                               FileTools::GetFileName(mediaPath, 0), std::move(picture)});
            });
        }
        if (stopAfterPage || !yield_.Yield(YieldPoint::AfterPage)) {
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
