#include "media/TakenOrder.h"

#include "platform/Platform.h"
#include "util/NameOrder.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <limits>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

namespace vistrelle {

std::int64_t LocalClockToUtc(std::int64_t clockSeconds) {
    // The clock reading's fields, then mktime to read them in the local zone (with its
    // daylight saving time as it was on that day).
    const std::int64_t days =
        clockSeconds >= 0 ? clockSeconds / 86400 : (clockSeconds - 86399) / 86400;
    const std::int64_t rest = clockSeconds - days * 86400;
    // Civil date from days since 1970 (eras of 400 years).
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned day = doy - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2);
    std::tm fields{};
    fields.tm_year = static_cast<int>(year - 1900);
    fields.tm_mon = static_cast<int>(month) - 1;
    fields.tm_mday = static_cast<int>(day);
    fields.tm_hour = static_cast<int>(rest / 3600);
    fields.tm_min = static_cast<int>(rest / 60 % 60);
    fields.tm_sec = static_cast<int>(rest % 60);
    fields.tm_isdst = -1;
    const std::time_t utc = std::mktime(&fields);
    if (utc == static_cast<std::time_t>(-1)) {
        return clockSeconds; // outside what the system converts: as if UTC
    }
    return static_cast<std::int64_t>(utc);
}

TakenKey TakenKeyOf(const std::string& path, const MediaInfo& info,
                    const std::function<std::int64_t(std::int64_t)>& toUtc) {
    if (info.taken) {
        const std::int64_t seconds =
            info.taken->zoned ? info.taken->seconds : toUtc(info.taken->seconds);
        return {seconds, info.taken->nanoseconds};
    }
    std::optional<std::int64_t> modified = info.modified;
    if (!modified) {
        if (const auto look = platform::LookOf(path)) {
            modified = look->modified;
        }
    }
    if (modified) {
        const std::int64_t ns = *modified;
        std::int64_t seconds = ns / 1000000000;
        std::int64_t rest = ns % 1000000000;
        if (rest < 0) {
            rest += 1000000000;
            --seconds;
        }
        return {seconds, static_cast<std::int32_t>(rest)};
    }
    return {std::numeric_limits<std::int64_t>::max(), 0};
}

namespace {

// What a file's header and its look on disk said, before any clock is read in a zone.
struct Read {
    std::optional<TakenTime> taken;
    std::optional<std::int64_t> modified;
};

// Readers of headers at once: a file's header is a few small reads, whose waits for the disk
// overlap across threads; more than a few gain nothing on one disk.
constexpr unsigned kMostReaders = 8;
// Below this many files one thread is as quick as starting more.
constexpr std::size_t kFilesPerReader = 512;

} // namespace

void OrderByTaken(MediaList& list, const std::function<void(std::size_t, const MediaInfo&)>& seen,
                  const std::function<std::int64_t(std::int64_t)>& toUtc) {
    const std::size_t n = list.size();
    std::vector<Read> reads(n);
    std::mutex seenLock; // `seen` is the caller's, called one file at a time
    std::atomic<std::size_t> next{0};
    constexpr std::size_t kChunk = 64;
    const auto readSome = [&] {
        for (std::size_t from = next.fetch_add(kChunk); from < n; from = next.fetch_add(kChunk)) {
            for (std::size_t k = from; k < std::min(n, from + kChunk); ++k) {
                const MediaInfo info = ProbeMedia(list[k]);
                reads[k] = {info.taken, info.modified};
                if (seen) {
                    const std::lock_guard<std::mutex> hold(seenLock);
                    seen(k, info);
                }
            }
        }
    };
    const unsigned readers = static_cast<unsigned>(std::clamp<std::size_t>(
        std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), kMostReaders), 1,
        std::max<std::size_t>(1, n / kFilesPerReader)));
    {
        std::vector<std::jthread> others;
        for (unsigned k = 1; k < readers; ++k) {
            others.emplace_back(readSome);
        }
        readSome();
    } // the others are joined here

    std::vector<TakenKey> keys(n);
    for (std::size_t k = 0; k < n; ++k) {
        MediaInfo info;
        info.taken = reads[k].taken;
        info.modified = reads[k].modified;
        keys[k] = TakenKeyOf(list[k], info, toUtc);
    }
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (keys[a] != keys[b]) {
            return keys[a] < keys[b];
        }
        if (list.Name(a) != list.Name(b)) {
            return NameLess(list.Name(a), list.Name(b));
        }
        return NameLess(list.Folder(a), list.Folder(b));
    });
    list.Reorder(order);
}

} // namespace vistrelle
