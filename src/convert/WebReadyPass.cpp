#include "convert/WebReadyPass.h"

#include "convert/ClipConverter.h"
#include "convert/PictureConverter.h"
#include "convert/WebReadyNeed.h"
#include "media/MediaFormats.h"
#include "platform/ChildProcess.h"
#include "util/AsciiCase.h"
#include "util/Failure.h"
#include "util/PathText.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <new>
#include <unordered_set>

namespace vistrelle {

namespace {

constexpr std::string_view kPartPrefix = ".part-";
// The record is kept every so many slides, so a run that is killed loses little of its work.
constexpr std::size_t kKeepEvery = 256;

std::string_view StemOf(std::string_view name) {
    const auto dot = name.find_last_of('.');
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

// `stem` + `extension` within `maxBytes`, cutting the stem (never inside a character).
std::string NameWithin(std::string_view stem, std::string_view extension, std::size_t maxBytes) {
    // Room for the " (k)" that a name taken already gets.
    const std::size_t room = maxBytes > extension.size() + 8 ? maxBytes - extension.size() - 8 : 1;
    std::size_t bytes = std::min(stem.size(), room);
    while (bytes > 0 && bytes < stem.size() &&
           (static_cast<unsigned char>(stem[bytes]) & 0xC0) == 0x80) {
        --bytes;
    }
    return std::string(stem.substr(0, bytes)) + std::string(extension);
}

} // namespace

struct WebReadyPass::Made {
    bool ok = false;
    WebReadyEntry::Kind kind = WebReadyEntry::Kind::AsIs;
    std::uint32_t longEdge = 0;
    bool poster = false;
    bool thumbnail = false;
    std::string file; // the temporary file made
    std::string why;
    bool outOfMemory = false;
};

struct WebReadyPass::Job {
    std::string source;
    WebReadyNeed need;
    std::optional<platform::FileLook> look;
    bool planned = false;   // settled before the workers: reused, or failed
    bool finished = false;  // guarded by mutex_ while the workers run
    bool converted = false; // a conversion was begun (not a copy); guarded by mutex_
    int percent = -1;       // how far a clip under way has got; guarded by mutex_
    WebReadyFile file;      // when planned
    Made made;              // when worked on
};

WebReadyPass::WebReadyPass(const std::string& outputFolder, const MediaList& media,
                           const WebReadySettings& settings, Log& log)
    : outputFolder_(outputFolder), folder_(JoinPath(outputFolder, std::string(kFolderName))),
      settings_(settings), log_(log), ffmpeg_(ClipEngine()), pictures_(!PictureEngine().empty()) {
    if (settings_.maxSize == 0) {
        settings_.maxSize = kDefaultMaxSize;
    }
    std::string line = "Making the media web-ready in " + folder_ + ": pictures ";
    line += pictures_ ? "through " + PictureEngine()
                      : "copied as they are (this build has no libvips; HEIC, HEIF and TIFF "
                        "pictures keep their original)";
    line += ", clips ";
    line += ffmpeg_ ? "through " + *ffmpeg_
                    : "copied as they are (no ffmpeg program was found, or this build cannot "
                      "run one)";
    log_.Insert(line + ".");
    Plan(media);
}

void WebReadyPass::Finish() {
    KeepRecord();
    recordFinished_ = true;
}

WebReadyPass::~WebReadyPass() {
    stopping_ = true;
    if (budget_) {
        budget_->Stop();
    }
    pool_.reset();
    // What the workers made that no slide took is of no use.
    for (const auto& entry : platform::ReadDirectory(folder_).entries) {
        if (!entry.isFolder && entry.name.substr(0, kPartPrefix.size()) == kPartPrefix) {
            platform::RemoveFileIfAny(InFolder(entry.name));
        }
    }
    if (!recordFinished_) {
        KeepRecord();
    }
}

std::string WebReadyPass::InFolder(std::string_view name) const {
    return JoinPath(folder_, std::string(name));
}

std::string WebReadyPass::ThumbnailOf(std::string_view name) const {
    return JoinPath(InFolder(kThumbnailFolder), std::string(name) + ".jpg");
}

std::string WebReadyPass::Temporary(std::size_t k, std::string_view what) const {
    return InFolder(std::string(kPartPrefix) + std::to_string(k) + std::string(what));
}

void WebReadyPass::Plan(const MediaList& media) {
    platform::CreateFolders(folder_);
    if (settings_.thumbnailSize > 0) {
        platform::CreateFolders(InFolder(kThumbnailFolder));
    }
    // The run holds the output folder, so parts found here are a dead run's. Every other name
    // here is someone's: only those the record says a run made may be made again.
    for (const auto& entry : platform::ReadDirectory(folder_).entries) {
        if (!entry.isFolder && entry.name.substr(0, kPartPrefix.size()) == kPartPrefix) {
            platform::RemoveFileIfAny(InFolder(entry.name));
        } else {
            foreign_.insert(CopyNames::Folded(entry.name));
        }
    }
    maxNameBytes_ = platform::MaxNameLength(folder_);
    earlier_ = WebReadyRecord::Read(InFolder(kRecordName));
    for (const auto& [identity, entry] : earlier_.entries()) {
        foreign_.erase(CopyNames::Folded(entry.name));
        if (!entry.poster.empty()) {
            foreign_.erase(CopyNames::Folded(entry.poster));
        }
    }

    jobs_.resize(media.size());
    std::unordered_set<platform::FileIdentity, platform::FileIdentityHash> inRun;
    for (std::size_t k = 0; k < media.size(); ++k) {
        Job& job = jobs_[k];
        job.source = media[k];
        job.look = platform::LookOf(job.source);
        if (job.look) {
            inRun.insert(job.look->identity);
        }
    }
    // Names that files of sources outside this run hold keep them, for a later run.
    for (const auto& [identity, entry] : earlier_.entries()) {
        if (!inRun.contains(identity)) {
            heldElsewhere_.insert(CopyNames::Folded(entry.name));
            if (!entry.poster.empty()) {
                heldElsewhere_.insert(CopyNames::Folded(entry.poster));
            }
        }
    }
    std::unordered_map<platform::FileIdentity, std::size_t, platform::FileIdentityHash> reused;
    for (std::size_t k = 0; k < jobs_.size(); ++k) {
        Job& job = jobs_[k];
        if (!job.look) {
            job.planned = job.finished = true;
            job.file.why = "it cannot be found or read";
            continue;
        }
        if (const auto same = reused.find(job.look->identity); same != reused.end()) {
            job.planned = job.finished = true;
            job.file = jobs_[same->second].file;
            continue;
        }
        const WebReadyEntry* entry = earlier_.Find(*job.look);
        if (entry == nullptr || !EntryServes(*entry, settings_.maxSize)) {
            continue;
        }
        const auto made = platform::LookOf(InFolder(entry->name));
        // An overview wants a small copy of every picture.
        const bool wantsThumbnail =
            settings_.thumbnailSize > 0 && entry->kind != WebReadyEntry::Kind::Clip;
        const bool intact =
            made && made->size == entry->madeSize && made->modified == entry->madeModified &&
            (entry->poster.empty() || platform::LookOf(InFolder(entry->poster))) &&
            (!wantsThumbnail || (entry->thumbnail && platform::LookOf(ThumbnailOf(entry->name))));
        if (!intact) {
            continue;
        }
        names_.Claim(entry->name);
        claimed_.insert(CopyNames::Folded(entry->name));
        if (!entry->poster.empty()) {
            names_.Claim(entry->poster);
            claimed_.insert(CopyNames::Folded(entry->poster));
        }
        job.planned = job.finished = true;
        job.file.ready = true;
        job.file.path = InFolder(entry->name);
        job.file.poster = entry->poster.empty() ? std::string() : InFolder(entry->poster);
        job.file.shows = entry->kind != WebReadyEntry::Kind::AsIs || entry->browsersShow;
        if (wantsThumbnail) {
            job.file.thumbnail = ThumbnailOf(entry->name);
        }
        record_.Put(*entry);
        reused.emplace(job.look->identity, k);
    }
    for (const Job& job : jobs_) {
        toDo_ += job.planned ? 0 : 1;
    }
    if (toDo_ == 0) {
        return;
    }
    std::size_t workers =
        std::min(settings_.workers == 0 ? WorkerPool::Cores() : settings_.workers, toDo_);
    std::uint64_t budget =
        settings_.memoryBudget != 0 ? settings_.memoryBudget : kMemoryPerWorker * workers;
    FitIntoAddressSpace(workers, budget);
    budget_ = std::make_unique<MemoryBudget>(budget);
    // Room for every slide in the queues, so that a worker out of memory can still tell so.
    startedQueue_.reserve(jobs_.size());
    finishedQueue_.reserve(jobs_.size());
    clipsUnderWay_.reserve(jobs_.size());
    // Big blocks a decode frees go back to the system at once rather than stay with the
    // worker's heap, where the peaks of many workers' past pictures would add up.
    platform::ReturnFreedBlocksEarly();
    // Each ffmpeg gets its share of the cores: left to itself every one takes them all, and
    // clips side by side then hold many times the memory for no more speed. Clips are told
    // by their extension here, since the workers read the headers.
    std::size_t clips = 0;
    for (const Job& job : jobs_) {
        clips += !job.planned && IsVideoExtension(FoldedAscii(ExtensionOf(job.source))) ? 1 : 0;
    }
    if (const std::size_t slots = std::min(clips, workers); slots > 0) {
        clipThreads_ = static_cast<unsigned>(std::max<std::size_t>(1, WorkerPool::Cores() / slots));
    }
    pool_ = std::make_unique<WorkerPool>(workers);
    for (std::size_t k = 0; k < jobs_.size(); ++k) {
        if (!jobs_[k].planned) {
            pool_->Submit([this, k] { Work(k); });
        }
    }
}

void WebReadyPass::FitIntoAddressSpace(std::size_t& workers, std::uint64_t& budget) const {
    const auto left = platform::AddressSpaceLeft();
    if (!left) {
        return;
    }
    // Under a cap on the process's memory (ulimit -v) the workers and their budget are fitted
    // into what is left: libvips ends the whole program where it cannot allocate. Each worker
    // and each of libvips' threads beside it reserves a stack and a heap of its own (64 MB of
    // address space each with glibc); the rest of the run needs some room too.
    constexpr std::uint64_t kReserve = std::uint64_t{96} << 20;
    constexpr std::uint64_t kPerWorker = std::uint64_t{160} << 20;
    const std::uint64_t usable = *left > kReserve ? *left - kReserve : 0;
    if (usable < kPerWorker + kMemoryPerWorker) {
        throw Failure(ENOMEM,
                      "Too little memory is left to make the media web-ready (" +
                          std::to_string(*left >> 20) + " MB more may be taken)",
                      folder_);
    }
    workers = std::max<std::size_t>(
        1, std::min<std::uint64_t>(workers, usable / (kPerWorker + kMemoryPerWorker)));
    budget = std::min(budget, usable - workers * kPerWorker);
}

void WebReadyPass::MakeOne(std::size_t k) {
    Job& job = jobs_[k];
    Made made;
    const auto keepGoing = [this] { return !stopping_; };
    const auto begun = [&] {
        std::lock_guard lock(mutex_);
        job.converted = true;
        startedQueue_.push_back(k);
        done_.notify_all();
    };
    const auto copyAsIs = [&] {
        made.kind = WebReadyEntry::Kind::AsIs;
        made.file = Temporary(k, "");
        try {
            made.ok = platform::CopyFileReplacing(
                job.source, made.file, [&](std::uint64_t, std::uint64_t) { return keepGoing(); });
            if (!made.ok) {
                made.why = "stopped";
            }
        } catch (const Failure& failure) {
            made.why = failure.what();
        }
    };
    // Read here, on the worker: the header of every file the run has to make.
    job.need = stopping_ ? WebReadyNeed{} : WebReadyNeedOf(job.source);
    if (stopping_) {
        made.why = "stopped";
    } else if (!job.need.unreadable.empty()) {
        made.why = "it cannot be read: " + job.need.unreadable;
    } else if (!job.need.clip) {
        const std::string target = Temporary(k, ".jpg");
        SmallPicture small;
        if (settings_.thumbnailSize > 0) {
            small = {Temporary(k, ".small.jpg"), settings_.thumbnailSize};
        }
        MemoryBudget::Share share(*budget_);
        const PictureOutcome outcome =
            ConvertPicture(job.source, job.need.browsersShow, settings_.maxSize, target, begun,
                           small, [&](std::uint64_t bytes) { return share.Take(bytes); });
        // What the decode freed goes back before the next one is let in on its estimate.
        platform::ReturnFreedMemory();
        share.Give();
        made.thumbnail = outcome.small;
        made.longEdge = outcome.longEdge;
        switch (outcome.kind) {
        case PictureOutcome::Kind::Fits:
            copyAsIs();
            made.longEdge = outcome.longEdge;
            break;
        case PictureOutcome::Kind::Converted:
            made.ok = true;
            made.kind = WebReadyEntry::Kind::Picture;
            made.file = target;
            break;
        case PictureOutcome::Kind::Failed:
            made.why = outcome.why;
            platform::RemoveFileIfAny(target);
            break;
        }
    } else if (job.need.playlist) {
        made.why = "it is a playlist, not a clip";
    } else if (job.need.browsersShow || !ffmpeg_) {
        copyAsIs();
    } else {
        // A clip's conversion holds its memory in the budget too.
        MemoryBudget::Share share(*budget_);
        if (!share.Take(EstimatedClipPeak(job.need.clipLongEdge, clipThreads_))) {
            made.why = "stopped";
            std::lock_guard lock(mutex_);
            job.made = std::move(made);
            job.finished = true;
            finishedQueue_.push_back(k);
            done_.notify_all();
            return;
        }
        begun();
        {
            std::lock_guard lock(mutex_);
            clipsUnderWay_.push_back(k);
        }
        const std::string target = Temporary(k, ".mp4");
        const std::string poster = Temporary(k, ".poster.jpg");
        const std::uint64_t length = job.need.clipMs;
        const ClipSource clip{job.source, job.need.container, length, job.need.hdr};
        ClipLimits limits;
        limits.threads = clipThreads_;
        limits.stall = settings_.clipStall;
        const ClipOutcome outcome = ConvertClip(
            *ffmpeg_, clip, settings_.maxSize, target, poster, keepGoing,
            [&](double seconds) {
                if (length == 0 || seconds < 0) {
                    return;
                }
                const double share = seconds * 1000.0 * 100.0 / static_cast<double>(length);
                std::lock_guard lock(mutex_);
                job.percent = static_cast<int>(std::min(share, 99.0));
            },
            limits);
        {
            std::lock_guard lock(mutex_);
            std::erase(clipsUnderWay_, k);
        }
        if (outcome.converted) {
            made.ok = true;
            made.kind = WebReadyEntry::Kind::Clip;
            made.file = target;
            made.longEdge = job.need.clipLongEdge;
            made.poster = platform::LookOf(poster).has_value();
        } else {
            made.why = outcome.stopped ? "stopped" : outcome.why;
            platform::RemoveFileIfAny(target);
            platform::RemoveFileIfAny(poster);
        }
    }
    std::lock_guard lock(mutex_);
    job.made = std::move(made);
    job.finished = true;
    finishedQueue_.push_back(k);
    done_.notify_all();
}

void WebReadyPass::Work(std::size_t k) {
    try {
        MakeOne(k);
        return;
    } catch (const std::bad_alloc&) {
    }
    // Out of memory: the run fails as it takes this slide. The queues have their room from
    // the start, so telling it allocates nothing.
    std::lock_guard lock(mutex_);
    Job& job = jobs_[k];
    job.made = Made{};
    job.made.why = "out of memory";
    job.made.outOfMemory = true;
    std::erase(clipsUnderWay_, k);
    if (!job.finished) {
        job.finished = true;
        finishedQueue_.push_back(k);
    }
    done_.notify_all();
}

void WebReadyPass::Drain() {
    std::vector<std::size_t> finished;
    {
        std::lock_guard lock(mutex_);
        started_ += startedQueue_.size();
        startedQueue_.clear();
        finished.swap(finishedQueue_);
        for (std::size_t& k : finished) {
            // Copies are counted, not logged: only a conversion is worth a line.
            k = jobs_[k].converted ? k : jobs_.size();
        }
    }
    for (const std::size_t k : finished) {
        ++finished_;
        if (k < jobs_.size()) {
            log_.Insert("Converting " + std::to_string(finished_) + " of " + std::to_string(toDo_) +
                        ": " + std::string(FileNameOf(jobs_[k].source)));
        }
    }
}

WebReadyProgress WebReadyPass::Progress() {
    return {started_, finished_, toDo_, ClipPercent()};
}

int WebReadyPass::ClipPercent(std::size_t* which) {
    std::lock_guard lock(mutex_);
    if (clipsUnderWay_.empty()) {
        return -1;
    }
    const std::size_t first = *std::min_element(clipsUnderWay_.begin(), clipsUnderWay_.end());
    if (which != nullptr) {
        *which = first;
    }
    return jobs_[first].percent;
}

void WebReadyPass::TellClip(std::chrono::steady_clock::time_point now) {
    if (now - clipToldAt_ < settings_.clipLogEvery) {
        return;
    }
    std::size_t k = 0;
    const int percent = ClipPercent(&k);
    if (percent < 0 || (k == clipToldOf_ && percent == clipTold_)) {
        return;
    }
    clipToldAt_ = now;
    clipToldOf_ = k;
    clipTold_ = percent;
    log_.Insert(std::string(FileNameOf(jobs_[k].source)) + ": " + std::to_string(percent) +
                "% converted");
}

std::optional<WebReadyFile>
WebReadyPass::Take(std::size_t k, const std::function<bool(const WebReadyProgress&)>& wait) {
    Job& job = jobs_.at(k);
    {
        std::unique_lock lock(mutex_);
        while (!job.finished) {
            lock.unlock();
            Drain();
            TellClip(std::chrono::steady_clock::now());
            if (wait && !wait(Progress())) {
                stopping_ = true;
                if (budget_) {
                    budget_->Stop();
                }
                return std::nullopt;
            }
            lock.lock();
            done_.wait_for(lock, std::chrono::milliseconds(100),
                           [&] { return job.finished || !startedQueue_.empty(); });
        }
    }
    Drain();
    if (job.made.outOfMemory) {
        throw Failure(ENOMEM, "Out of memory while making the media web-ready", job.source);
    }
    WebReadyFile file;
    if (job.planned) {
        file = job.file;
    } else if (!job.made.ok) {
        file.why = job.made.why;
    } else {
        try {
            Name(k, job.made, file);
        } catch (const Failure& failure) {
            file = {};
            file.why = failure.what();
            platform::RemoveFileIfAny(job.made.file);
        }
    }
    if (!file.ready) {
        log_.Insert(std::string(FileNameOf(job.source)) + " could not be made web-ready (" +
                    file.why + "); its slide shows the original");
    }
    if (!job.planned && ++sinceKept_ >= kKeepEvery) {
        KeepRecord();
    }
    return file;
}

void WebReadyPass::Name(std::size_t k, Made& made, WebReadyFile& file) {
    const Job& job = jobs_[k];
    const std::string original = std::string(FileNameOf(job.source));
    const auto claim = [&](const std::string& wanted) {
        std::string name = names_.Claim(
            wanted,
            [&](const std::string& candidate) {
                return platform::IsSpecialName(candidate) ||
                       heldElsewhere_.contains(CopyNames::Folded(candidate)) ||
                       foreign_.contains(CopyNames::Folded(candidate)) ||
                       candidate.substr(0, kPartPrefix.size()) == kPartPrefix ||
                       CopyNames::Folded(candidate) == CopyNames::Folded(kRecordName);
            },
            maxNameBytes_);
        claimed_.insert(CopyNames::Folded(name));
        return name;
    };
    const std::string_view stem = StemOf(original);
    std::string name;
    switch (made.kind) {
    case WebReadyEntry::Kind::AsIs:
        name = claim(NameWithin(stem, original.substr(stem.size()), maxNameBytes_));
        break;
    case WebReadyEntry::Kind::Picture:
        name = claim(NameWithin(stem, ".jpg", maxNameBytes_));
        break;
    case WebReadyEntry::Kind::Clip:
        name = claim(NameWithin(stem, ".mp4", maxNameBytes_));
        break;
    }
    std::string poster;
    if (made.poster) {
        poster = claim(NameWithin(stem, ".poster.jpg", maxNameBytes_));
        platform::RenameReplacing(Temporary(k, ".poster.jpg"), InFolder(poster));
    }
    platform::RenameReplacing(made.file, InFolder(name));
    if (made.thumbnail) {
        platform::RenameReplacing(Temporary(k, ".small.jpg"), ThumbnailOf(name));
        file.thumbnail = ThumbnailOf(name);
    }
    const auto look = platform::LookOf(InFolder(name));
    if (!look) {
        throw Failure(ENOENT, "The web-ready file is gone", InFolder(name));
    }
    WebReadyEntry entry;
    entry.source = job.look->identity;
    entry.sourceSize = job.look->size;
    entry.sourceModified = job.look->modified;
    entry.kind = made.kind;
    entry.maxSize = settings_.maxSize;
    entry.longEdge = made.longEdge;
    entry.browsersShow = job.need.browsersShow;
    entry.thumbnail = made.thumbnail;
    entry.name = name;
    entry.poster = poster;
    entry.madeSize = look->size;
    entry.madeModified = look->modified;
    record_.Put(entry);
    file.ready = true;
    file.path = InFolder(name);
    file.poster = poster.empty() ? std::string() : InFolder(poster);
    file.shows = made.kind != WebReadyEntry::Kind::AsIs || job.need.browsersShow;
}

void WebReadyPass::KeepRecord() {
    sinceKept_ = 0;
    // What earlier runs made of sources not in this one stays known, unless its name went to
    // a file of this run.
    WebReadyRecord kept = record_;
    for (const auto& [identity, entry] : earlier_.entries()) {
        if (kept.entries().contains(identity) || claimed_.contains(CopyNames::Folded(entry.name)) ||
            (!entry.poster.empty() && claimed_.contains(CopyNames::Folded(entry.poster)))) {
            continue;
        }
        kept.Put(entry);
    }
    try {
        kept.Write(InFolder(kRecordName));
    } catch (const Failure&) {
        // Without its record the next run converts again; nothing shown is lost.
    }
}

} // namespace vistrelle
