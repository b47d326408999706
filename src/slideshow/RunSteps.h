#pragma once

// The build run's steps, for BuildRun.cpp alone.

#include "convert/WebReadyPass.h"
#include "media/MediaList.h"
#include "media/MediaSummary.h"
#include "platform/Platform.h"
#include "slideshow/BuildRun.h"
#include "slideshow/FileTools.h"
#include "slideshow/MediaCopier.h"
#include "slideshow/OverviewChain.h"
#include "slideshow/PageText.h"
#include "slideshow/ShowFileList.h"
#include "slideshow/ShowFiles.h"
#include "slideshow/ShowList.h"
#include "util/Log.h"
#include "util/Settings.h"
#include "util/YieldHook.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vistrelle {

// However a run ends, nothing of it stays open in the output folder afterwards (after the
// flush on "DONE!"): a disk can be unplugged as soon as the run is over.
struct LetGoAtTheEnd {
    LetGoAtTheEnd() = default;
    LetGoAtTheEnd(const LetGoAtTheEnd&) = delete;
    LetGoAtTheEnd& operator=(const LetGoAtTheEnd&) = delete;
    ~LetGoAtTheEnd() { platform::LetGoOfFilesMadeAhead(); }
};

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

// The media path that a slide's page shows (the web-ready file's when that is on, the copy's
// when copying is on) and the picture that the web-ready pass made to stand for it in the
// overview, if any.
struct PreparedMedia {
    std::string path;
    std::string picture;
    bool webReadyShows = false; // a web-ready file that both browsers show
};

// One run, step by step. Made for one Run and dropped with it; the members are declared in
// the order the run needs them, so they end in the reverse order: the web-ready workers
// first, then the pages still waiting take their names, then the folder is let go.
class RunSteps {
public:
    RunSteps(SettingsReader& settings, Log& log, YieldHook& yield, FileTools& files,
             PageFormat format, const WebReadySettings& webReady)
        : settings_(settings), log_(log), yield_(yield), files_(files), format_(format),
          today_(format == PageFormat::Today), webReadySettings_(webReady) {}

    RunResult Run();

private:
    void ReadFolders();
    void ClaimOutputFolder();
    void FindMedia();
    void OrderMedia();
    void ReadSizeAttributes();
    void PlanPages();
    void StartWebReady();
    // Before the run's first page: the list of what it may write beside what the earlier show
    // has, and the show's script.
    void StartWriting();
    void BeginFileList();
    void WriteShowScript();
    // Slide i (from 1) from its media file to its page; false when the run stops here.
    bool MakeSlide(std::size_t i);
    // Nothing when `progress` stopped the run. Called once per slide, in slide order.
    std::optional<PreparedMedia> Prepare(std::size_t i, RunProgress& progress);
    std::string AddressOf(const std::string& mediaPath) const;
    void WriteSlidePage(std::size_t i, const std::string& pagePath, const std::string& mediaPath,
                        const std::string& nextMedia);
    void AddToOverview(const std::string& pagePath, const PreparedMedia& media);
    void FinishOverview();
    void FinishList();
    // The closing page as page `page`, after `slides` slides.
    void WriteClosingPage(std::size_t page, std::size_t slides);
    // However a run that has written a slide ends early, its show ends: the closing page
    // where the chain ends and, for today's pages, where every page's End leads.
    void CloseEarly();
    // Removes what the earlier show has that this run did not write, and lists what it did.
    void EndFileList(bool complete);
    void NoteWritten(const std::string& path);
    bool IsMediaOfRun(std::string_view name);
    RunResult Stop();
    RunResult Finish();
    std::string Number(std::size_t page) const {
        return FileTools::PadNumber(std::to_string(page), width_);
    }

    SettingsReader& settings_;
    Log& log_;
    YieldHook& yield_;
    FileTools& files_;
    const PageFormat format_;
    const bool today_;
    const WebReadySettings webReadySettings_;

    const LetGoAtTheEnd letGo_;
    std::string sourceFolder_;
    std::string outputFolder_;
    // Two runs into one folder would leave a mix of both.
    std::optional<platform::FolderClaim> claim_;
    // Held after the claim, so that the pages take their names while the folder is held.
    std::optional<WaitingPagesFinished> waitingPages_;
    std::optional<ShowFileList> fileList_;
    // When the run began, ns since 1970: what it plans to write is known by it.
    std::int64_t began_ = 0;

    MediaList colMedia_;
    // What will not show is told before "DONE!": every clip's header is read as its slide
    // is made (clips are few), and what no search took is counted from the same walk.
    MediaSummary summary_;
    bool headersRead_ = false;
    std::string sizeAttributes_;

    RunResult result_;
    std::size_t n_ = 0;
    std::int16_t width_ = 1;
    std::string firstPage_;
    std::string closingPage_;
    bool webReadyOn_ = false;
    std::optional<OverviewChain> overview_;
    std::optional<ShowList> list_;
    std::optional<WebReadyPass> webReady_;
    std::optional<MediaCopier> copier_;
    // Today's pages have the browser fetch the next slide's file ahead, so its copy is made
    // (and its name known) before the page that names it is written.
    std::optional<PreparedMedia> prepared_;
    std::size_t slidesWritten_ = 0;
    // What else the run wrote, for its list: the closing pages, the script, web-ready files.
    std::vector<std::size_t> closingPages_;
    bool writing_ = false;
    bool scriptWritten_ = false;
    ShowFiles writtenFiles_;
    bool overviewFinished_ = false;
    bool listFinished_ = false;
    bool closed_ = false;
    bool listEnded_ = false;
    // The run's media files inside the output folder, by folded name there; made when asked.
    std::optional<std::unordered_set<std::string>> mediaInFolder_;
};

} // namespace vistrelle
