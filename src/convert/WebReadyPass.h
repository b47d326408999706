#pragma once

#include "convert/CopyNames.h"
#include "convert/MemoryBudget.h"
#include "convert/WebReadyRecord.h"
#include "convert/WorkerPool.h"
#include "media/MediaList.h"
#include "util/Log.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vistrelle {

struct WebReadySettings {
    std::uint32_t maxSize = 2560; // the longest edge of a converted picture or clip
    std::size_t workers = 0;      // 0: one per core
    // The longer edge of a small copy of every picture, for an overview; 0 for none.
    std::uint32_t thumbnailSize = 0;
    // What the pictures being decoded at once may hold between them, in bytes; 0 for
    // kMemoryPerWorker a worker. A picture larger than it all is still converted, alone.
    std::uint64_t memoryBudget = 0;
    // How often at most the log tells how far a long clip has got.
    std::chrono::milliseconds clipLogEvery{5000};
    // How long a clip's conversion may stand still before it is ended (its slide then shows
    // the original).
    std::chrono::milliseconds clipStall{std::chrono::minutes(2)};
};

// Room for a 12-megapixel phone JPEG decoded at full size (36 MB) with its shrunk copy held
// for the overview's (15 MB); an HEIC of that size (about 90 MB) takes more than one worker's
// room, so a folder of HEICs only converts on fewer workers at once.
inline constexpr std::uint64_t kMemoryPerWorker = std::uint64_t{64} << 20;

inline constexpr std::uint32_t kDefaultMaxSize = 2560;

// What a slide shows once its media file is web-ready.
struct WebReadyFile {
    bool ready = false; // false: it could not be made (`why`); the slide keeps the original
    std::string path;   // the web-ready file in the output folder
    std::string poster; // a clip's poster picture, when one was made
    // A small copy of a picture, for an overview page, when one was asked for and made: in the
    // folder "thumbnails" of the web-ready folder, from the same decode as the picture.
    std::string thumbnail;
    std::string why;
    // Whether both browsers show `path`: it was converted, or copied because they show the
    // original as it is. False when it is not `ready`.
    bool shows = false;
};

// How far the pass has got, for the front end's progress.
struct WebReadyProgress {
    std::size_t started = 0;  // conversions begun
    std::size_t finished = 0; // files made or given up, conversions and copies alike
    std::size_t toDo = 0;     // the files the run makes (the rest are reused from an earlier run)
    int clipPercent = -1;     // the first clip under way in slide order, -1 for none or unknown
};

// Makes every media file of a run web-ready in the folder "web-ready" of the output folder, on
// a pool of workers, ahead of the pages: pictures the browsers cannot show or that are larger
// than the size become JPEGs, clips that Chromium or Firefox cannot play become H.264 and AAC
// MP4s with a poster, everything else is copied as it is. What an earlier run made from the
// same source at the same size is reused. The slides are taken in their order; a file made
// takes its name only then, so names follow the slides whatever order the workers finish in.
class WebReadyPass {
public:
    static constexpr std::string_view kFolderName = "web-ready";
    static constexpr std::string_view kRecordName = ".vistrelle-web-ready";
    static constexpr std::string_view kThumbnailFolder = "thumbnails";

    // Logs what converts pictures and clips on this machine, plans every slide and starts the
    // workers. Throws Failure when the web-ready folder cannot be made.
    WebReadyPass(const std::string& outputFolder, const MediaList& media,
                 const WebReadySettings& settings, Log& log);
    // Ends the conversions under way (a child process is ended, its partial file removed),
    // waits for the workers and keeps the record of what was made.
    ~WebReadyPass();
    WebReadyPass(const WebReadyPass&) = delete;
    WebReadyPass& operator=(const WebReadyPass&) = delete;

    // Waits for slide `k` (from 0, in list order; each taken once, in order), logging the
    // conversions that start meanwhile. `wait` is asked about ten times a second while it
    // waits; when it returns false the pass stops and nothing is returned.
    std::optional<WebReadyFile> Take(std::size_t k,
                                     const std::function<bool(const WebReadyProgress&)>& wait);

    // Keeps the record of what was made, once every slide is taken; a run that ends well
    // calls it before it flushes, so that the record is on disk with the files it names.
    void Finish();

    // How far the pass has got, as last counted by Take.
    WebReadyProgress Progress();

private:
    struct Job;
    struct Made;

    void Plan(const MediaList& media);
    void Work(std::size_t k);
    void MakeOne(std::size_t k);
    void FitIntoAddressSpace(std::size_t& workers, std::uint64_t& budget) const;
    void Name(std::size_t k, Made& made, WebReadyFile& file);
    void Drain();
    void TellClip(std::chrono::steady_clock::time_point now);
    int ClipPercent(std::size_t* which = nullptr);
    void KeepRecord();
    std::string Temporary(std::size_t k, std::string_view what) const;
    std::string InFolder(std::string_view name) const;
    std::string ThumbnailOf(std::string_view name) const;

    const std::string outputFolder_;
    const std::string folder_;
    WebReadySettings settings_;
    Log& log_;
    std::optional<std::string> ffmpeg_;
    bool pictures_ = false;
    unsigned clipThreads_ = 0; // each ffmpeg's, so that all together use the cores once

    WebReadyRecord earlier_;
    WebReadyRecord record_;
    CopyNames names_;
    // Folded names: those of this run's files, and those that files of other sources hold.
    std::unordered_set<std::string> claimed_;
    std::unordered_set<std::string> heldElsewhere_;
    // Folded names of the files in the folder that no run made: never written over.
    std::unordered_set<std::string> foreign_;
    bool recordFinished_ = false;
    std::size_t maxNameBytes_ = 255;
    std::size_t sinceKept_ = 0;

    std::vector<Job> jobs_;
    std::size_t toDo_ = 0;
    std::size_t started_ = 0;
    std::size_t finished_ = 0; // as logged
    std::chrono::steady_clock::time_point clipToldAt_{};
    std::size_t clipToldOf_ = 0;
    int clipTold_ = -1;

    std::mutex mutex_;
    std::condition_variable done_;
    std::vector<std::size_t> startedQueue_;  // conversions begun, not yet counted
    std::vector<std::size_t> finishedQueue_; // files finished, not yet counted and logged
    std::vector<std::size_t> clipsUnderWay_; // clips being converted, by slide
    std::atomic<bool> stopping_{false};
    std::unique_ptr<MemoryBudget> budget_;
    std::unique_ptr<WorkerPool> pool_;
};

} // namespace vistrelle
