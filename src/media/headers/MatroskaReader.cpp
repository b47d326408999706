/*
 * Finds a Matroska or WebM clip's container, duration, date, picture size and codecs by walking
 * the tree of EBML elements, without decoding media data. ReadMatroska runs one Walk per call: Run
 * goes over the top level and hands the segment's children to Segment, which passes track entries
 * on to TrackEntry. ForEach drives each level, parsing one element with Header and then jumping to
 * its end. Results go straight into the caller's MediaInfo, so what was found before a malformed
 * header stops the walk stays there.
 */
#include "media/headers/CodecTags.h"
#include "media/headers/HeaderReaders.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <string>

namespace vistrelle::probe {

namespace {

// Elements looked at in one file at most; the tracks come within the first few dozen.
constexpr int kElements = 4096;
// The deepest call below passes 4, for the settings inside a track's video element, so the present
// walk stays under this limit.
constexpr int kDepth = 6;

// Seconds from 1970-01-01 to 2001-01-01, where Matroska's dates count from.
constexpr std::int64_t kEpoch2001 = 978307200;

// IDs keep their length marker bits, because Header joins the raw bytes without masking: 0x4282
// starts with 0x42, whose first set bit is the second, so the ID takes two bytes.
constexpr std::uint32_t kEbml = 0x1A45DFA3;
constexpr std::uint32_t kDocType = 0x4282;
constexpr std::uint32_t kSegment = 0x18538067;
constexpr std::uint32_t kInfo = 0x1549A966;
constexpr std::uint32_t kDateUtc = 0x4461;
constexpr std::uint32_t kTimestampScale = 0x2AD7B1;
constexpr std::uint32_t kDuration = 0x4489;
constexpr std::uint32_t kTracks = 0x1654AE6B;
constexpr std::uint32_t kTrackEntry = 0xAE;
constexpr std::uint32_t kTrackType = 0x83;
constexpr std::uint32_t kCodecId = 0x86;
constexpr std::uint32_t kVideo = 0xE0;
constexpr std::uint32_t kPixelWidth = 0xB0;
constexpr std::uint32_t kPixelHeight = 0xBA;
constexpr std::uint32_t kCluster = 0x1F43B675;

// The payload is the half-open range [payload, end) in file offsets. Header keeps end within the
// parent, so end - payload cannot wrap.
struct Element {
    std::uint32_t id = 0;
    std::uint64_t payload = 0;
    std::uint64_t end = 0;
    bool sized = true; // false: "unknown size", running to its parent's end
};

struct Track {
    std::uint64_t type = 0; // 1 video, 2 sound
    std::string codecId;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

class Walk {
public:
    Walk(HeaderReader& file, MediaInfo& info) : file_(file), info_(info) {}

    void Run() {
        // ProbeMedia sets the kind for pictures only, so a clip's reader has to do it. Matroska
        // stands unless the document type says "webm".
        info_.kind = FileKind::Clip;
        info_.container = Container::Matroska;
        ForEach(0, file_.Size(), 0, [&](const Element& e) {
            if (e.id == kEbml) {
                ForEach(e.payload, e.end, 1, [&](const Element& child) {
                    if (child.id == kDocType && Text(child) == "webm") {
                        info_.container = Container::WebM;
                    }
                    return true;
                });
            } else if (e.id == kSegment) {
                ForEach(e.payload, e.end, 1, [&](const Element& child) { return Segment(child); });
                // Only the first segment is read; returning false ends the top level.
                return false;
            }
            return true;
        });
    }

private:
    // Calls `each` for every element in [from, to) until it returns false.
    template <typename Each>
    void ForEach(std::uint64_t from, std::uint64_t to, int depth, Each&& each) {
        // The element allowance is shared by all levels, so once nested elements use it up the
        // outer loops stop too. A false from `each` ends its own level only.
        if (depth > kDepth) {
            return;
        }
        std::uint64_t at = from;
        while (at < to && elementsLeft_ > 0) {
            --elementsLeft_;
            Element e;
            // The order matters: an element of unknown size is still handed to `each` before the
            // loop ends, since its end is the parent's end and no sibling can be found after it.
            if (!Header(at, to, e) || !each(e) || !e.sized) {
                return;
            }
            at = e.end;
        }
    }

    bool Header(std::uint64_t at, std::uint64_t limit, Element& e) {
        // Twelve bytes cover the longest header accepted, a 4-byte ID and an 8-byte size. The
        // caller ensures at < limit, so the subtraction cannot wrap.
        const auto bytes =
            file_.Read(at, static_cast<std::size_t>(std::min<std::uint64_t>(12, limit - at)));
        if (bytes.empty()) {
            return false;
        }
        std::size_t k = 0;
        const int idLength = Length(bytes[0]);
        // The extra byte asked for is the first of the size, which is read right after the ID.
        if (idLength == 0 || idLength > 4 ||
            bytes.size() < static_cast<std::size_t>(idLength) + 1) {
            return false;
        }
        for (; k < static_cast<std::size_t>(idLength); ++k) {
            e.id = e.id << 8 | bytes[k];
        }
        const int sizeLength = Length(bytes[k]);
        if (sizeLength == 0 || bytes.size() < k + static_cast<std::size_t>(sizeLength)) {
            return false;
        }
        // The mask drops the marker bit, leaving the value bits. For 0x40 0x02 the length is 2 and
        // the mask 0x3F, so the size is 0 and then 2. If all value bits are ones, as in a lone
        // 0xFF, the size is unknown.
        std::uint64_t size = bytes[k] & (0xFFu >> sizeLength);
        bool allOnes = size == (0xFFu >> sizeLength);
        for (int n = 1; n < sizeLength; ++n) {
            size = size << 8 | bytes[k + static_cast<std::size_t>(n)];
            allOnes = allOnes && bytes[k + static_cast<std::size_t>(n)] == 0xFF;
        }
        k += static_cast<std::size_t>(sizeLength);
        e.payload = at + k;
        if (e.payload > limit) {
            return false;
        }
        std::uint64_t end = 0;
        if (allOnes) {
            e.sized = false;
            e.end = limit;
        } else if (!AddWithin(e.payload, size, end) || end > limit) {
            e.end = limit; // cut short: what it holds so far is still worth reading
        } else {
            e.end = end;
        }
        return true;
    }

    // The length of a variable-size number from its first byte: 1 + its leading zero bits.
    static int Length(std::uint8_t first) {
        for (int n = 0; n < 8; ++n) {
            if (first & (0x80 >> n)) {
                return n + 1;
            }
        }
        // A zero byte has no marker within its eight bits; Header treats this 0 as malformed.
        return 0;
    }

    // Reads at most 64 bytes and cuts at the first NUL, so a padded "webm" still compares equal.
    std::string Text(const Element& e) {
        const auto bytes = file_.Read(
            e.payload, static_cast<std::size_t>(std::min<std::uint64_t>(e.end - e.payload, 64)));
        std::string text(bytes.begin(), bytes.end());
        if (const auto nul = text.find('\0'); nul != std::string::npos) {
            text.resize(nul);
        }
        return text;
    }

    // Big-endian, so 0x07 0x80 gives 1920. An empty payload gives nothing rather than zero, and
    // more than 8 bytes would not fit the result.
    std::optional<std::uint64_t> Unsigned(const Element& e) {
        const std::uint64_t length = e.end - e.payload;
        if (length == 0 || length > 8) {
            return std::nullopt;
        }
        const auto bytes = file_.Read(e.payload, static_cast<std::size_t>(length));
        if (bytes.empty()) {
            return std::nullopt;
        }
        std::uint64_t value = 0;
        for (const auto byte : bytes) {
            value = value << 8 | byte;
        }
        return value;
    }

    // A float element: 4 or 8 bytes, big-endian IEEE 754.
    std::optional<double> Float(const Element& e) {
        const std::uint64_t length = e.end - e.payload;
        const auto bits = Unsigned(e);
        if (!bits || (length != 4 && length != 8)) {
            return std::nullopt;
        }
        double value = 0;
        if (length == 4) {
            value = std::bit_cast<float>(static_cast<std::uint32_t>(*bits));
        } else {
            value = std::bit_cast<double>(*bits);
        }
        // Infinities and NaN are dropped here, so the duration arithmetic starts from a finite
        // number.
        return std::isfinite(value) ? std::optional(value) : std::nullopt;
    }

    // Handles one child of the segment; the result tells ForEach whether to go on to the next.
    bool Segment(const Element& e) {
        if (e.id == kInfo) {
            // The length counts in units of the timestamp scale (nanoseconds; a millisecond
            // unless it says otherwise), as a float of 4 or 8 bytes.
            double length = 0;
            std::uint64_t scale = 1000000;
            ForEach(e.payload, e.end, 2, [&](const Element& child) {
                if (child.id == kTimestampScale) {
                    if (const auto value = Unsigned(child); value && *value > 0) {
                        scale = *value;
                    }
                } else if (child.id == kDuration) {
                    length = Float(child).value_or(0);
                } else if (child.id == kDateUtc && child.end - child.payload == 8) {
                    if (const auto raw = Unsigned(child)) {
                        const auto nanoseconds = static_cast<std::int64_t>(*raw);
                        std::int64_t seconds = nanoseconds / 1000000000;
                        std::int64_t rest = nanoseconds % 1000000000;
                        // Division truncates toward zero, so dates before 2001 need a borrow to
                        // keep the fraction non-negative: -1 ns gives 0 and -1, which become -1 s
                        // and 999999999 ns.
                        if (rest < 0) {
                            rest += 1000000000;
                            --seconds;
                        }
                        info_.taken =
                            TakenTime{seconds + kEpoch2001, static_cast<std::int32_t>(rest), true};
                    }
                }
                return true;
            });
            // Worked out after the loop, since the scale may follow the duration. A length of 5000
            // at the default scale gives 5000 ms. The range check leaves out a missing or negative
            // length and keeps the cast to an integer defined.
            const double ms = length * static_cast<double>(scale) / 1e6;
            if (ms >= 1 && ms < 1e13) {
                info_.durationMs = static_cast<std::uint64_t>(ms);
            }
        } else if (e.id == kTracks) {
            sawTracks_ = true;
            ForEach(e.payload, e.end, 2, [&](const Element& entry) {
                if (entry.id == kTrackEntry) {
                    TrackEntry(entry);
                }
                return true;
            });
        } else if (e.id == kCluster) {
            // A cluster of known size can be jumped over to look for later tracks; one of unknown
            // size has no end to jump to.
            return !sawTracks_ && e.sized; // the tracks may yet come after the data
        }
        return true;
    }

    void TrackEntry(const Element& e) {
        // The children are gathered first because they may come in any order, and the type decides
        // where the codec goes.
        Track track;
        ForEach(e.payload, e.end, 3, [&](const Element& child) {
            if (child.id == kTrackType) {
                track.type = Unsigned(child).value_or(0);
            } else if (child.id == kCodecId) {
                track.codecId = Text(child);
            } else if (child.id == kVideo) {
                ForEach(child.payload, child.end, 4, [&](const Element& video) {
                    if (video.id == kPixelWidth) {
                        track.width = Unsigned(video).value_or(0);
                    } else if (video.id == kPixelHeight) {
                        track.height = Unsigned(video).value_or(0);
                    }
                    return true;
                });
            }
            return true;
        });
        // The first video track wins and later ones are ignored, as with sound below; tracks of
        // other types leave no result.
        if (track.type == 1 && !sawVideo_) {
            sawVideo_ = true;
            info_.video = VideoOfMatroskaId(track.codecId);
            if (info_.video == VideoCodec::Unknown) {
                // The raw ID is kept for DescribeMedia to show; ProbeMedia shortens it and
                // replaces unprintable characters after the reader returns.
                info_.videoTag = track.codecId;
            }
            // Both sides are stored or neither, and only if they fit 32 bits, so the casts lose
            // nothing.
            if (track.width > 0 && track.height > 0 && track.width <= UINT32_MAX &&
                track.height <= UINT32_MAX) {
                info_.width = static_cast<std::uint32_t>(track.width);
                info_.height = static_cast<std::uint32_t>(track.height);
            }
        } else if (track.type == 2 && !sawSound_) {
            sawSound_ = true;
            info_.audio = AudioOfMatroskaId(track.codecId);
            if (info_.audio == AudioCodec::Unknown) {
                info_.audioTag = track.codecId;
            }
        }
    }

    HeaderReader& file_;
    MediaInfo& info_;
    int elementsLeft_ = kElements;
    bool sawTracks_ = false;
    // Separate flags are needed because a first track with an unrecognised codec must also block
    // later ones.
    bool sawVideo_ = false;
    bool sawSound_ = false;
};

} // namespace

void ReadMatroska(HeaderReader& file, MediaInfo& info) {
    Walk(file, info).Run();
}

} // namespace vistrelle::probe
