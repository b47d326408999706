#include "slideshow/BuildRun.h"

#include "convert/WebReadyFolder.h"
#include "media/MediaList.h"
#include "media/MediaSearch.h"
#include "media/MediaSummary.h"
#include "media/Shuffle.h"
#include "media/TakenOrder.h"
#include "media/headers/MediaProbe.h"
#include "platform/Platform.h"
#include "slideshow/MediaAddress.h"
#include "slideshow/MediaCopier.h"
#include "slideshow/OverviewChain.h"
#include "slideshow/OverviewPage.h"
#include "slideshow/PageText.h"
#include "slideshow/PageWriter.h"
#include "slideshow/RunSteps.h"
#include "slideshow/ShowScript.h"
#include "slideshow/TodayPage.h"
#include "util/AsciiCase.h"
#include "util/Failure.h"
#include "util/FieldText.h"
#include "util/MaxSize.h"
#include "util/PathText.h"

#include <chrono>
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

// The web-ready pass's count in the run's progress.
void TellPass(const WebReadyProgress& pass, RunProgress& progress) {
    progress.converting = pass.started;
    progress.converted = pass.finished;
    progress.convertCount = pass.toDo;
    progress.clipPercent = pass.clipPercent;
}

std::string PagePath(const std::string& outputFolder, std::size_t number, std::int16_t width) {
    return JoinPath(outputFolder,
                    "show" + FileTools::PadNumber(std::to_string(number), width) + ".html");
}

// The name of `path` in the output folder, "/" between its parts; empty when it is not in it.
std::string NameInFolder(const std::string& folder, std::string_view path) {
    const std::string prefix = folder + kSeparator;
    if (!path.starts_with(prefix)) {
        return {};
    }
    std::string name(path.substr(prefix.size()));
    for (char& c : name) {
        c = c == kSeparator ? '/' : c;
    }
    return name;
}

} // namespace

RunResult RunSteps::Run() {
    ReadFolders();
    ClaimOutputFolder();
    FindMedia();
    OrderMedia();
    ReadSizeAttributes();
    PlanPages();
    StartWebReady();
    if (!yield_.Yield(YieldPoint::BeforeFirstSlide)) {
        return Stop();
    }
    copier_.emplace(outputFolder_, colMedia_, files_, &log_);
    try {
        for (std::size_t i = 1; i <= n_; ++i) {
            if (!MakeSlide(i)) {
                return Stop();
            }
        }
        return Finish();
    } catch (...) {
        // The failure is still told, and the run still fails; what it wrote is a show that
        // ends all the same.
        if (!closed_ && slidesWritten_ > 0) {
            try {
                CloseEarly();
            } catch (...) {
            }
        }
        throw;
    }
}

void RunSteps::ReadFolders() {
    // In their ordinary form, as the log and the pages show every path made from them, and
    // absolute: a page names its pictures by paths that a browser would otherwise read
    // against the page's own folder.
    // A typed name that the system's own programs would read as another is refused here,
    // before anything is made of it.
    const auto folder = [&](TextField field, RunStep step) {
        const std::string typed(TrimSpaces(settings_.Text(field)));
        AtStep(step, [&] { platform::RequireTypedPath(typed); });
        return platform::AbsolutePath(platform::OrdinaryPath(typed));
    };
    sourceFolder_ = folder(TextField::Text1, RunStep::SearchingSourceFolder);
    outputFolder_ = folder(TextField::Text2, RunStep::CreatingOutputFolder);
}

void RunSteps::ClaimOutputFolder() {
    // A mistyped source must not turn into an empty slideshow over the pages already there.
    AtStep(RunStep::SearchingSourceFolder, [&] { platform::RequireFolder(sourceFolder_); });
    AtStep(RunStep::CreatingOutputFolder, [&] { files_.CreateFolder(outputFolder_); });
    AtStep(RunStep::CreatingOutputFolder, [&] { claim_.emplace(outputFolder_); });
    waitingPages_.emplace();
    fileList_.emplace(outputFolder_, *claim_, log_);
    began_ = std::chrono::duration_cast<std::chrono::nanoseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count();
}

void RunSteps::FindMedia() {
    webReadyOn_ = IsOn(settings_.Value(CheckBox::chkWebReady));
    const std::string webReadyFolder = JoinPath(outputFolder_, WebReadyPass::kFolderName);
    if (webReadyOn_) {
        AtStep(RunStep::CopyingMediaFile,
               [&] { CheckWebReadyFolder(webReadyFolder, sourceFolder_); });
    }
    MediaSearch search(settings_, log_);
    colMedia_ = AtStep(RunStep::SearchingSourceFolder, [&] { return search.Run(sourceFolder_); });
    if (webReadyOn_) {
        LeaveOutWebReadyFiles(colMedia_, webReadyFolder, log_);
    }
    summary_.AddUnsearched(search.Unsearched());
    if (search.SubfoldersHoldMedia()) {
        summary_.AddMediaInSubfolders();
    }
}

void RunSteps::OrderMedia() {
    // Date order reads every file's header, the pictures' too; the summary takes them from
    // there. Shuffle wins over it.
    if (IsOn(settings_.Value(CheckBox::chkShuffle))) {
        log_.Insert("Shuffling...");
        AtStep(RunStep::Shuffling, [&] { RandomizeCollection(colMedia_, files_); });
    } else if (IsOn(settings_.Value(CheckBox::chkDateOrder))) {
        log_.Insert("Sorting by date taken...");
        // A web-ready run tells of the files as they are made instead.
        OrderByTaken(colMedia_, [&](std::size_t k, const MediaInfo& info) {
            if (!webReadyOn_) {
                summary_.Add(colMedia_[k], info);
            }
        });
        headersRead_ = true;
    }
}

void RunSteps::ReadSizeAttributes() {
    if (IsOn(settings_.Value(CheckBox::chkFitHoriz))) {
        sizeAttributes_ += " width=100%";
    }
    if (IsOn(settings_.Value(CheckBox::chkFitVertic))) {
        sizeAttributes_ += " height=100%";
    }
}

void RunSteps::PlanPages() {
    n_ = colMedia_.size();
    width_ = PadWidth(n_);
    firstPage_ = Number(0);
    closingPage_ = Number(n_);
    // Every web-ready run has an overview: the pass that makes the files makes its pictures.
    const bool overviewOn = IsOn(settings_.Value(CheckBox::chkOverview));
    if (overviewOn || webReadyOn_) {
        overview_.emplace(outputFolder_, n_,
                          FileTools::GetFileName(PagePath(outputFolder_, 0, width_), 0), log_);
    }
}

void RunSteps::StartWebReady() {
    // The workers make the files ahead of the pages, so this is decided once for the run.
    if (!webReadyOn_) {
        return;
    }
    AtStep(RunStep::CopyingMediaFile, [&] {
        WebReadySettings settings = webReadySettings_;
        const std::string typed = settings_.Text(TextField::txtMaxSize);
        const std::string_view maxSize = TrimSpaces(typed);
        if (const auto pixels = ParseMaxSize(maxSize)) {
            settings.maxSize = *pixels;
        } else {
            // A mistyped size in the window is said and the run goes on, at the usual size.
            settings.maxSize = kDefaultMaxSize;
            log_.Insert("The maximum size " + MaxSizeProblem(maxSize) +
                        ": web-ready files are made at most " + std::to_string(kDefaultMaxSize) +
                        " pixels.");
        }
        if (overview_) {
            settings.thumbnailSize = kOverviewThumbnailSize;
        }
        webReady_.emplace(outputFolder_, colMedia_, settings, log_);
    });
}

void RunSteps::StartWriting() {
    if (writing_) {
        return;
    }
    writing_ = true;
    BeginFileList();
    WriteShowScript();
}

void RunSteps::BeginFileList() {
    ShowFiles planned;
    planned.AddPages(width_, 0, n_);
    if (today_) {
        planned.AddName(std::string(kShowScriptName));
        for (std::size_t piece = 0; piece <= n_ / kShowListPiece; ++piece) {
            planned.AddName(ShowListPieceName(piece));
        }
    }
    if (overview_) {
        for (std::size_t k = 0; k < overview_->pages(); ++k) {
            planned.AddName(OverviewPageName(k, overview_->pages()));
        }
    }
    AtStep(RunStep::WritingPage, [&] { fileList_->Begin(planned, began_); });
}

void RunSteps::WriteShowScript() {
    if (today_) {
        AtStep(RunStep::WritingPage,
               [&] { WritePage(JoinPath(outputFolder_, kShowScriptName), ShowScriptText()); });
        scriptWritten_ = true;
        // The show's list beside the pages, for the player that keeps one document.
        list_.emplace(
            n_,
            [this](const std::string& name, std::string_view text) {
                const std::string path = JoinPath(outputFolder_, name);
                AtStep(RunStep::WritingPage, [&] { WritePage(path, text); });
                NoteWritten(path);
            },
            overview_ ? overview_->pages() : 0);
    }
}

bool RunSteps::MakeSlide(std::size_t i) {
    RunProgress progress{i - 1, n_, 0, 0};
    if (webReady_) {
        TellPass(webReady_->Progress(), progress);
    }
    if (!yield_.Progress(progress)) {
        return false;
    }
    // The slide prepared ahead, if any, is taken (leaving none) or this one is prepared now.
    const std::optional<PreparedMedia> media =
        prepared_ ? std::exchange(prepared_, std::nullopt) : Prepare(i, progress);
    if (!media) {
        return false;
    }
    // After a web-ready run the summary tells what still will not show: the originals of the
    // slides whose files were not made into ones that show.
    if (webReady_ ? !media->webReadyShows : !headersRead_ && GetFileType(colMedia_[i - 1]) == 2) {
        summary_.Add(colMedia_[i - 1], ProbeMedia(colMedia_[i - 1]));
    }
    std::string nextMedia;
    bool stopAfterPage = false;
    if (today_ && i < n_) {
        // Told as the page after this one, which is written as soon as the copy is made.
        RunProgress ahead{i, n_, 0, 0};
        if (webReady_) {
            TellPass(webReady_->Progress(), ahead);
        }
        prepared_ = Prepare(i + 1, ahead);
        if (prepared_) {
            nextMedia = AddressOf(prepared_->path);
        } else {
            stopAfterPage = true; // this slide's page is still written, as without the copy
        }
    }
    const std::string pagePath = PagePath(outputFolder_, i - 1, width_);
    if (result_.firstPagePath.empty()) {
        result_.firstPagePath = pagePath;
    }
    log_.Insert(FileTools::GetFileName(media->path, 0) + " -> " +
                FileTools::GetFileName(pagePath, 0));
    WriteSlidePage(i, pagePath, media->path, nextMedia);
    ++slidesWritten_;
    AddToOverview(pagePath, *media);
    return !stopAfterPage && yield_.Yield(YieldPoint::AfterPage);
}

std::optional<PreparedMedia> RunSteps::Prepare(std::size_t i, RunProgress& progress) {
    const std::string& mediaPath = colMedia_[i - 1];
    if (webReady_) {
        auto made = AtStep(RunStep::CopyingMediaFile, [&] {
            return webReady_->Take(i - 1, [&](const WebReadyProgress& pass) {
                TellPass(pass, progress);
                return yield_.Progress(progress);
            });
        });
        if (!made) {
            return std::nullopt;
        }
        if (made->ready) {
            for (const std::string* file : {&made->path, &made->poster, &made->thumbnail}) {
                NoteWritten(*file);
            }
            // A clip's poster stands for it where the pass made no thumbnail.
            std::string picture =
                made->thumbnail.empty() ? std::move(made->poster) : std::move(made->thumbnail);
            return PreparedMedia{std::move(made->path), std::move(picture), made->shows};
        }
        ++result_.notWebReady; // the slide shows the original, as without the option
    }
    if (!IsOn(settings_.Value(CheckBox::chkCopyImages))) {
        return PreparedMedia{mediaPath, {}};
    }
    std::optional<std::string> copy;
    try {
        copy = AtStep(RunStep::CopyingMediaFile, [&] {
            return copier_->Copy(mediaPath, [&](std::uint64_t done, std::uint64_t total) {
                progress.copiedBytes = done;
                progress.copyBytes = total;
                return yield_.Progress(progress);
            });
        });
    } catch (const Failure& failure) {
        // A picture that another program holds for itself costs its copy, not the show.
        if (failure.subject() != mediaPath || !platform::HeldByAnotherProgram(failure.number())) {
            throw;
        }
        log_.Insert(FileTools::GetFileName(mediaPath, 0) + " could not be copied (" +
                    failure.what() + "); its slide shows the original");
        return PreparedMedia{mediaPath, {}};
    }
    if (!copy) {
        return std::nullopt;
    }
    return PreparedMedia{std::move(*copy), {}};
}

std::string RunSteps::AddressOf(const std::string& mediaPath) const {
    // Today's pages name the files inside the output folder relatively, so the show can be
    // moved, and so do pages with web-ready files; classic pages keep the absolute paths they
    // always had.
    return today_ || webReady_ ? MediaAddress(outputFolder_, mediaPath)
                               : platform::AddressPath(mediaPath);
}

void RunSteps::WriteSlidePage(std::size_t i, const std::string& pagePath,
                              const std::string& mediaPath, const std::string& nextMedia) {
    const std::string next = Number(i);
    const std::string previous = i == 1 ? std::string() : Number(i - 2);
    const std::string address = AddressOf(mediaPath);
    const Slide slide{static_cast<std::int32_t>(i),
                      static_cast<std::int32_t>(n_),
                      address,
                      next,
                      sizeAttributes_,
                      previous,
                      firstPage_,
                      closingPage_,
                      nextMedia};
    SlideLook look;
    StartWriting();
    AtStep(RunStep::WritingPage,
           [&] { WritePage(pagePath, SlidePageText(slide, settings_, format_, &look)); });
    if (list_) {
        list_->Add(FileTools::GetFileName(pagePath, 0), address,
                   FileTools::GetFileName(mediaPath, 0), GetFileType(mediaPath) == kVideo, look);
    }
}

void RunSteps::AddToOverview(const std::string& pagePath, const PreparedMedia& media) {
    if (!overview_) {
        return;
    }
    std::optional<std::string> picture;
    if (!media.picture.empty()) {
        picture = MediaAddress(outputFolder_, media.picture);
    } else if (GetFileType(media.path) == kPicture) {
        picture = MediaAddress(outputFolder_, media.path);
    }
    AtStep(RunStep::WritingPage, [&] {
        overview_->Add({FileTools::GetFileName(pagePath, 0), FileTools::GetFileName(media.path, 0),
                        std::move(picture)});
    });
}

void RunSteps::FinishOverview() {
    // The overview's last page comes before the closing page, which leads back to it.
    if (overview_ && !overviewFinished_) {
        overviewFinished_ = true;
        AtStep(RunStep::WritingPage, [&] { overview_->Finish(); });
    }
}

void RunSteps::FinishList() {
    // Its last piece says where the show ends.
    if (list_ && !listFinished_) {
        listFinished_ = true;
        list_->Finish();
    }
}

void RunSteps::WriteClosingPage(std::size_t page, std::size_t slides) {
    // Classic pages stay as they were, the closing page included.
    std::string text;
    if (!today_) {
        text = ClosingPageText();
    } else {
        const std::string own = Number(page);
        const std::string previous = slides == 0 ? std::string() : Number(slides - 1);
        ClosingPage closing{own, firstPage_, previous, {}};
        if (slides > 0) {
            closing.links.push_back(StartAgainLink(firstPage_));
        }
        if (overview_) {
            closing.links.push_back({OverviewChain::FirstPageName(), "Overview"});
        }
        text = TodayClosingPageText(closing);
    }
    StartWriting();
    AtStep(RunStep::WritingPage, [&] { WritePage(PagePath(outputFolder_, page, width_), text); });
    closingPages_.push_back(page);
}

void RunSteps::CloseEarly() {
    closed_ = true;
    FinishOverview();
    FinishList();
    WriteClosingPage(slidesWritten_, slidesWritten_);
    // Every page of today's format names the closing page of the whole run as its last; it
    // ends this shorter show as well.
    if (today_ && slidesWritten_ < n_) {
        WriteClosingPage(n_, slidesWritten_);
    }
    EndFileList(false);
}

void RunSteps::EndFileList(bool complete) {
    if (listEnded_) {
        return;
    }
    listEnded_ = true;
    ShowFiles written;
    if (slidesWritten_ > 0) {
        written.AddPages(width_, 0, slidesWritten_ - 1);
    }
    for (const std::size_t page : closingPages_) {
        written.AddPages(width_, page, page);
    }
    if (scriptWritten_) {
        written.AddName(std::string(kShowScriptName));
    }
    if (overview_) {
        for (std::size_t k = 0; k < overview_->written(); ++k) {
            written.AddName(OverviewPageName(k, overview_->pages()));
        }
    }
    for (const auto& file : writtenFiles_.names()) {
        written.AddName(file.name);
    }
    AtStep(RunStep::WritingPage, [&] {
        fileList_->End(written, complete,
                       [&](std::string_view name) { return IsMediaOfRun(name); });
    });
}

void RunSteps::NoteWritten(const std::string& path) {
    if (std::string name = NameInFolder(outputFolder_, path); !name.empty()) {
        writtenFiles_.AddName(std::move(name));
    }
}

bool RunSteps::IsMediaOfRun(std::string_view name) {
    if (!mediaInFolder_) {
        mediaInFolder_.emplace();
        for (const auto& path : colMedia_) {
            if (std::string inFolder = NameInFolder(outputFolder_, path); !inFolder.empty()) {
                mediaInFolder_->insert(FoldedAscii(inFolder));
            }
        }
    }
    return mediaInFolder_->contains(FoldedAscii(name));
}

RunResult RunSteps::Stop() {
    // A run that stops early still leaves a chain that ends: the closing page becomes the page
    // the last slide written leads to. A run that has written no slide leaves the folder's
    // earlier show as it was: its closing page would only take the place of that show's first
    // page.
    if (slidesWritten_ == 0) {
        return result_;
    }
    // Not flushed beyond the pages still waiting to replace earlier ones: a stop is asked for
    // by someone leaving (a closing window), who is not kept waiting on the disk; only "DONE!"
    // promises that all is on it.
    CloseEarly();
    AtStep(RunStep::WritingPage, [] { platform::FinishReplacing(); });
    return result_;
}

RunResult RunSteps::Finish() {
    FinishOverview();
    FinishList();
    log_.Insert("Adding last slide...");
    WriteClosingPage(n_, n_);
    closed_ = true;
    if (webReady_) {
        webReady_->Finish();
    }
    EndFileList(true);
    // "DONE!" means on disk.
    AtStep(RunStep::FlushingToDisk, [&] { platform::FlushFileSystem(outputFolder_); });
    yield_.Yield(YieldPoint::AfterClosingPage);
    if (const std::string text = summary_.Text(); !text.empty()) {
        log_.Insert(text);
    }
    log_.Insert("DONE!");
    result_.completed = true;
    return result_;
}

BuildRun::BuildRun(SettingsReader& settings, Log& log, YieldHook& yield, FileTools& files,
                   PageFormat format, const WebReadySettings& webReady)
    : settings_(settings), log_(log), yield_(yield), files_(files), format_(format),
      webReady_(webReady) {}

RunResult BuildRun::Run() {
    return RunSteps(settings_, log_, yield_, files_, format_, webReady_).Run();
}

} // namespace vistrelle
