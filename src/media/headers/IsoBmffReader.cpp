/*
 * Walks the nested boxes of an ISO base media file and fills MediaInfo for a clip or for a HEIF or
 * AVIF picture. Run goes over the top-level boxes: 'ftyp' gives the brands, 'moov' leads to the
 * tracks, and 'meta' is only gathered into members. Decide runs once after the walk, because the
 * kind of file depends on brands, handler and tracks together, and a picture's items and
 * properties can be joined only when all are known. Boxes are reached through ForEachBox, which
 * shares one allowance over the file, and their fields through Payload, which stays inside the
 * box.
 */
#include "media/headers/CodecTags.h"
#include "media/headers/HeaderReaders.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace vistrelle::probe {

namespace {

// Boxes looked at in one file at most, and how deep they may nest: a movie's track
// descriptions lie five deep, a fragmented file has thousands of boxes after them.
constexpr int kBoxes = 4096;
// TrackPart calls itself for nested containers, so the file decides how deep it goes; this limit
// bounds the recursion.
constexpr int kDepth = 10;
// HEIF properties and associations read at most.
constexpr std::uint32_t kProperties = 1024;

// Seconds from 1904-01-01 (QuickTime's epoch) to 1970-01-01.
constexpr std::uint64_t kEpoch1904 = 2082844800;

// Positions count from the start of the file. After Header succeeds, start < payload <= end holds,
// so end - payload does not wrap.
struct Box {
    std::string type;
    std::uint64_t start = 0;
    std::uint64_t payload = 0; // first byte after the header
    std::uint64_t end = 0;     // one past the last byte, never past its parent's end
};

// Filled box by box while one 'trak' is walked; Keep then decides whether the track counts.
struct Track {
    std::string handler;
    std::string entry; // the sample entry's FourCC
    VideoCodec video = VideoCodec::Unknown;
    AudioCodec audio = AudioCodec::Unknown;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int rotation = 0;
    int transfer = 0;
};

struct HeifItem {
    std::uint32_t id = 0;
    std::string type;
};

// Which fields are filled depends on the type: a size for 'ispe' and 'clap', turns for 'irot'.
// Other types keep zeros and are there to hold their position.
struct HeifProperty {
    std::string type;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int turns = 0; // irot: quarter turns anticlockwise
};

class Walk {
public:
    Walk(HeaderReader& file, MediaInfo& info) : file_(file), info_(info) {}

    void Run() {
        ForEachBox(0, file_.Size(), 0, [&](const Box& box) {
            if (box.type == "ftyp") {
                Brands(box);
            } else if (box.type == "moov") {
                // Once this is set, the walk ends after the current box unless a picture brand was
                // seen; with one, it goes on until a 'meta' has been read as well. The many boxes
                // after a fragmented clip's movie are thus not visited.
                sawMovie_ = true;
                ForEachBox(box.payload, box.end, 1, [&](const Box& child) { Movie(child); });
            } else if (box.type == "meta") {
                Meta(box);
            }
            // A movie is all a clip needs; a picture's 'meta' comes before its data.
            return !(sawMovie_ && (sawMeta_ || !PictureBrand()));
        });
        // Runs however the walk ended, so a file without a usable box still gets a kind, a
        // container and a problem text.
        Decide();
    }

private:
    // Calls `each` for every box in [from, to), until it returns false if it returns a bool.
    template <typename Each>
    void ForEachBox(std::uint64_t from, std::uint64_t to, int depth, Each&& each) {
        if (depth > kDepth) {
            return;
        }
        std::uint64_t at = from;
        // Fewer than 8 bytes cannot hold a box header, so a short remainder simply ends the walk.
        // The allowance is counted over all levels together, not for each folder of boxes.
        while (at < to && to - at >= 8 && boxesLeft_ > 0) {
            --boxesLeft_;
            Box box;
            if (!Header(at, to, box)) {
                return;
            }
            // Chosen at compile time: a void result cannot be tested, so a plain `if` would not
            // compile for callbacks that return nothing.
            if constexpr (std::is_void_v<std::invoke_result_t<Each&, const Box&>>) {
                each(box);
            } else if (!each(box)) {
                return;
            }
            // Header puts the end at least 8 bytes past `at`, so the loop always moves forward.
            at = box.end;
        }
    }

    bool Header(std::uint64_t at, std::uint64_t limit, Box& box) {
        const auto bytes = file_.Read(at, 8);
        if (bytes.empty()) {
            return false;
        }
        std::uint64_t size = Be32(bytes, 0);
        // Copied into a string because reading the 64-bit size below ends the life of `bytes`.
        box.type = std::string(FourCc(bytes, 4));
        box.start = at;
        box.payload = at + 8;
        // The size counts the header too. A 1 says that the real size is in the next 8 bytes,
        // which makes the header 16 bytes long.
        if (size == 1) {
            const auto large = file_.Read(at + 8, 8);
            if (large.empty()) {
                return false;
            }
            size = Be64(large);
            box.payload = at + 16;
        } else if (size == 0) {
            size = limit - at; // to the end
        }
        // A size smaller than its own header, such as 4, takes the same path as one that is too
        // large: the box then fills its parent and nothing after it is visited. At 100 with a
        // limit of 500, a size of 1000 gives an end of 500.
        std::uint64_t end = 0;
        if (size < box.payload - at || !AddWithin(at, size, end) || end > limit) {
            // A box that says it is larger than what holds it is cut short: its start is
            // still worth reading (a clip being written, a truncated copy).
            end = limit;
            // Possible with a 16-byte header: at 492 with a limit of 500, the payload would start
            // at 508.
            if (box.payload > limit) {
                return false;
            }
        }
        box.end = end;
        return true;
    }

    // The offset counts from the payload. An empty result can mean that the box is too short or
    // that the read failed, and callers treat both alike. The bytes last only until the next read,
    // so take values out before calling this again.
    std::span<const std::uint8_t> Payload(const Box& box, std::uint64_t offset, std::size_t count) {
        if (offset > box.end - box.payload || count > box.end - box.payload - offset) {
            return {};
        }
        return file_.Read(box.payload + offset, count);
    }

    void Brands(const Box& box) {
        // Looks at 64 fields of four bytes at most. The major brand at 0 becomes brands_[0], which
        // Decide relies on. A payload of 20 bytes gives four brands, from 0, 8, 12 and 16.
        for (std::uint64_t at = 0; at + 4 <= box.end - box.payload && at < 4 * 64; at += 4) {
            if (at == 4) {
                continue; // the minor version
            }
            const auto brand = Payload(box, at, 4);
            if (brand.empty()) {
                return;
            }
            brands_.emplace_back(FourCc(brand));
        }
    }

    bool HasBrand(std::string_view brand) const {
        return std::find(brands_.begin(), brands_.end(), brand) != brands_.end();
    }

    // Major and compatible brands count alike, so a clip that lists 'mif1' passes too. That is why
    // Decide also asks for a 'pict' handler and no video track.
    bool PictureBrand() const {
        for (const char* brand : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1",
                                  "mif2", "avif", "avis"}) {
            if (HasBrand(brand)) {
                return true;
            }
        }
        return false;
    }

    void Movie(const Box& box) {
        if (box.type == "mvhd") {
            Length(box);
            const auto version = Payload(box, 0, 1);
            // The creation date follows the four bytes of version and flags and is 8 bytes long in
            // version 1, otherwise 4. The length of the span then tells which way to read it.
            const auto created =
                version.empty() ? version : Payload(box, 4, version[0] == 1 ? 8 : 4);
            if (!created.empty()) {
                const std::uint64_t seconds = created.size() == 8 ? Be64(created) : Be32(created);
                // A field of 0, commonly left when no date was set, fails the first test, as does
                // any date up to 1970. The second test keeps absurd dates out and the cast within
                // range. 2082844801 gives 1.
                if (seconds > kEpoch1904 && seconds - kEpoch1904 < (std::uint64_t{1} << 40)) {
                    info_.taken =
                        TakenTime{static_cast<std::int64_t>(seconds - kEpoch1904), 0, true};
                }
            }
        } else if (box.type == "trak") {
            // A new Track for each 'trak', so nothing carries over from the one before.
            Track track;
            ForEachBox(box.payload, box.end, 2,
                       [&](const Box& child) { TrackPart(child, track, 2); });
            Keep(track);
        }
    }

    // The movie's time scale (units a second) and its length in those units follow the two
    // dates; a length of all ones says it is not known.
    void Length(const Box& box) {
        const auto version = Payload(box, 0, 1);
        const bool wide = !version.empty() && version[0] == 1;
        const auto header = Payload(box, 0, wide ? 32 : 20);
        if (header.empty()) {
            return;
        }
        // After 4 bytes of version and flags come two dates of 4 or 8 bytes, so the scale is at 12
        // or 20 and the length right after it, at 16 or 24.
        const std::uint32_t scale = Be32(header, wide ? 20 : 12);
        const std::uint64_t units = wide ? Be64(header, 24) : Be32(header, 16);
        const std::uint64_t unknown = wide ? ~std::uint64_t{0} : 0xFFFFFFFFu;
        // A scale of 0 would divide by zero, and the bound of 2^44 keeps units * 1000 within 64
        // bits. At a scale of 600, 9000 units give 15000 ms.
        if (scale != 0 && units != unknown && units < (std::uint64_t{1} << 44)) {
            info_.durationMs = units * 1000 / scale;
        }
    }

    void TrackPart(const Box& box, Track& track, int depth) {
        if (box.type == "tkhd") {
            TrackHeader(box, track);
        } else if (box.type == "mdia" || box.type == "minf" || box.type == "stbl") {
            // These three only hold other boxes, so one branch goes down through all of them to
            // 'stsd', carrying the same Track.
            ForEachBox(box.payload, box.end, depth + 1,
                       [&](const Box& child) { TrackPart(child, track, depth + 1); });
        } else if (box.type == "hdlr") {
            // The media's handler comes first; the one in 'minf' names the data's ('alis').
            if (const auto handler = Payload(box, 8, 4);
                !handler.empty() && track.handler.empty()) {
                track.handler = std::string(FourCc(handler));
            }
        } else if (box.type == "stsd") {
            SampleEntry(box, track);
        }
    }

    void TrackHeader(const Box& box, Track& track) {
        const auto version = Payload(box, 0, 1);
        if (version.empty()) {
            return;
        }
        // Version and flags take 4 bytes, the dates, track id and length 20 (32 in version 1), and
        // the fields before the matrix 16. The matrix thus starts at 40 or 52.
        const std::uint64_t matrixAt = 4 + (version[0] == 1 ? 32 : 20) + 16;
        const auto matrix = Payload(box, matrixAt, 36);
        if (matrix.empty()) {
            return;
        }
        // The matrix has rows of three 32-bit numbers, so c, which opens the second row, is at 12
        // and d at 16. Below, only zeros and signs are compared, so a turn that also scales is
        // still recognised. Mirrored, skewed and other matrices leave the rotation at 0.
        const auto a = static_cast<std::int32_t>(Be32(matrix, 0));
        const auto b = static_cast<std::int32_t>(Be32(matrix, 4));
        const auto c = static_cast<std::int32_t>(Be32(matrix, 12));
        const auto d = static_cast<std::int32_t>(Be32(matrix, 16));
        if (a == 0 && d == 0 && b > 0 && c < 0) {
            track.rotation = 90;
        } else if (a == 0 && d == 0 && b < 0 && c > 0) {
            track.rotation = 270;
        } else if (b == 0 && c == 0 && a < 0 && d < 0) {
            track.rotation = 180;
        }
    }

    // Only the first entry is looked at. It starts 8 bytes into the payload, and the offsets below
    // add that 8 and the entry's own 8-byte header to the fields they step over.
    void SampleEntry(const Box& box, Track& track) {
        // Version and flags (4), the number of entries (4), then the first entry's box.
        const auto entry = Payload(box, 8, 8);
        if (entry.empty()) {
            return;
        }
        track.entry = std::string(FourCc(entry, 4));
        // Measured from the payload like the other offsets, hence the added 8, and cut to the box.
        // An end that lies before the entry's child boxes just makes the walk over them empty.
        const std::uint64_t entryEnd =
            std::min<std::uint64_t>(8 + std::uint64_t{Be32(entry, 0)}, box.end - box.payload);
        track.video = VideoOfSampleEntry(track.entry);
        track.audio = AudioOfSampleEntry(track.entry);
        // The handler is a second way in: with an unknown video tag the size is still read. This
        // counts on 'hdlr' having come before 'stsd'.
        if (track.video != VideoCodec::Unknown || track.handler == "vide") {
            // Reserved (6), data reference (2), pre-defined and reserved (16), width, height.
            if (const auto size = Payload(box, 8 + 32, 4); !size.empty()) {
                track.width = Be16(size, 0);
                track.height = Be16(size, 2);
            }
            // The entry's own boxes follow its 78 bytes of fields; 'colr' says how the video
            // codes colour, as numbers (nclx; nclc in QuickTime): primaries, transfer, matrix.
            ForEachBox(box.payload + 8 + 8 + 78, box.payload + entryEnd, 3, [&](const Box& child) {
                if (child.type != "colr") {
                    return;
                }
                // The kind takes 4 bytes and the primaries 2, which puts the transfer number at 6.
                const auto colour = Payload(child, 0, 10);
                const std::string_view kind = colour.empty() ? "" : FourCc(colour);
                if (kind == "nclx" || kind == "nclc") {
                    track.transfer = Be16(colour, 6);
                }
            });
        }
        // For these two tags the table gives just a default. An 'mp4a' whose object type is 0x6B
        // changes from Aac to Mp3; without a descriptor the default stays, and a type that is not
        // listed gives Unknown.
        if (track.entry == "mp4v" || track.entry == "mp4a") {
            if (const auto objectType = ObjectType(box, 8, entryEnd)) {
                if (track.entry == "mp4v") {
                    track.video = VideoOfObjectType(*objectType);
                } else {
                    track.audio = AudioOfObjectType(*objectType);
                }
            }
        }
    }

    // The object type of the 'esds' inside the sample entry at [from, to) of `box`: found by
    // its name, since where the entry's own boxes start differs between the kinds of entry
    // and QuickTime puts it one box deeper ('wave').
    std::optional<std::uint8_t> ObjectType(const Box& box, std::uint64_t from, std::uint64_t to) {
        const std::size_t length =
            static_cast<std::size_t>(std::min<std::uint64_t>(to - from, 1024));
        const auto bytes = Payload(box, from, length);
        const std::vector<std::uint8_t> entry(bytes.begin(), bytes.end());
        const std::string_view text(reinterpret_cast<const char*>(entry.data()), entry.size());
        const auto at = text.find("esds");
        if (at == std::string_view::npos) {
            return std::nullopt;
        }
        // Version and flags, then the ES descriptor: tag 3, its length, ES id, flags.
        std::size_t k = at + 8;
        // Steps over a descriptor's tag and its length, which takes one to four bytes, the top bit
        // set while more follow. The length itself is not kept, since the wanted fields come right
        // behind it. 03 19 moves k by 2, and 03 80 80 80 22 by 5.
        auto descriptor = [&](std::uint8_t tag) {
            if (k >= entry.size() || entry[k] != tag) {
                return false;
            }
            ++k;
            for (int byte = 0; byte < 4 && k < entry.size(); ++byte) {
                if ((entry[k++] & 0x80) == 0) {
                    break;
                }
            }
            return true;
        };
        // The three bytes checked for are the ES id (2) and the flags.
        if (!descriptor(3) || k + 3 > entry.size()) {
            return std::nullopt;
        }
        const std::uint8_t flags = entry[k + 2];
        k += 3;
        // Each flag announces an optional field, and they come in this order: a 2-byte id of
        // another stream, a URL with its length byte in front, and a 2-byte clock stream id.
        // Skipping one wrongly would miss the next tag.
        if (flags & 0x80) {
            k += 2;
        }
        if ((flags & 0x40) && k < entry.size()) {
            k += 1u + entry[k];
        }
        if (flags & 0x20) {
            k += 2;
        }
        // k may have passed the end by now; the descriptor step checks that before it reads. The
        // object type is the first byte inside the descriptor with tag 4.
        if (!descriptor(4) || k >= entry.size()) {
            return std::nullopt;
        }
        return entry[k];
    }

    void Keep(const Track& track) {
        // The first video track wins even if its codec is unknown; later ones change nothing.
        // Sound works the same way with its own flag.
        if (track.handler == "vide" && !sawVideo_) {
            sawVideo_ = true;
            info_.video = track.video;
            // The raw tag is kept only where no codec could be named.
            if (track.video == VideoCodec::Unknown) {
                info_.videoTag = track.entry;
            }
            info_.width = track.width;
            info_.height = track.height;
            info_.rotation = track.rotation;
            info_.transfer = track.transfer;
        } else if (track.handler == "soun" && !sawSound_) {
            sawSound_ = true;
            info_.audio = track.audio;
            if (track.audio == AudioCodec::Unknown) {
                info_.audioTag = track.entry;
            }
        }
    }

    // HEIF and AVIF: the primary item, its properties, and where its EXIF data lies.
    void Meta(const Box& box) {
        sawMeta_ = true;
        // A full box in ISO files; QuickTime's own 'meta' has no version and flags.
        std::uint64_t from = box.payload + 4;
        // The two layouts differ in what lies at offset 4. Without version and flags the first
        // child starts at once, so its type 'hdlr' is there; with them, the same bytes are that
        // child's size.
        if (const auto first = Payload(box, 4, 4); !first.empty() && FourCc(first) == "hdlr") {
            from = box.payload;
        }
        ForEachBox(from, box.end, 1, [&](const Box& child) {
            if (child.type == "hdlr") {
                if (const auto handler = Payload(child, 8, 4); !handler.empty()) {
                    metaHandler_ = std::string(FourCc(handler));
                }
            } else if (child.type == "pitm") {
                const auto version = Payload(child, 0, 1);
                const auto id =
                    version.empty() ? version : Payload(child, 4, version[0] == 0 ? 2 : 4);
                if (!id.empty()) {
                    // Associations filters by this id while it reads, so it counts on 'pitm'
                    // having come before 'iprp'.
                    primary_ = id.size() == 2 ? Be16(id) : Be32(id);
                }
            } else if (child.type == "iinf") {
                ItemInfo(child);
            } else if (child.type == "iloc") {
                // Only the position is kept. Location parses the box later, and only if Decide has
                // found an EXIF item.
                iloc_ = child;
            } else if (child.type == "iprp") {
                ForEachBox(child.payload, child.end, 2, [&](const Box& part) {
                    if (part.type == "ipco") {
                        Properties(part);
                    } else if (part.type == "ipma") {
                        Associations(part);
                    }
                });
            }
        });
    }

    void ItemInfo(const Box& box) {
        const auto version = Payload(box, 0, 1);
        if (version.empty()) {
            return;
        }
        // Version and flags take 4 bytes and the entry count 2 or 4. The count is not used, since
        // the walk runs to the end of the box.
        const std::uint64_t first = version[0] == 0 ? 6 : 8;
        ForEachBox(box.payload + first, box.end, 2, [&](const Box& entry) {
            if (entry.type != "infe" || items_.size() >= kProperties) {
                return;
            }
            const auto entryVersion = Payload(entry, 0, 1);
            // Entries before version 2 have no four-character type, so there is nothing to tell an
            // EXIF item by.
            if (entryVersion.empty() || entryVersion[0] < 2) {
                return;
            }
            const bool wide = entryVersion[0] >= 3;
            const auto bytes = Payload(entry, 4, wide ? 10 : 8);
            if (bytes.empty()) {
                return;
            }
            HeifItem item;
            // The id takes 2 bytes, or 4 from version 3, and a 2-byte protection index follows,
            // which puts the type at 4 or 6.
            item.id = wide ? Be32(bytes, 0) : Be16(bytes, 0);
            item.type = std::string(FourCc(bytes, wide ? 6 : 4));
            items_.push_back(item);
        });
    }

    void Properties(const Box& box) {
        ForEachBox(box.payload, box.end, 3, [&](const Box& property) {
            if (properties_.size() >= kProperties) {
                return;
            }
            HeifProperty kept;
            kept.type = property.type;
            if (property.type == "ispe") {
                if (const auto size = Payload(property, 4, 8); !size.empty()) {
                    kept.width = Be32(size, 0);
                    kept.height = Be32(size, 4);
                }
            } else if (property.type == "clap") {
                // The clean aperture: what is shown of a picture coded at a larger, padded size
                // (libheif 1.19 and later code a 64x48 picture as 64x64 and crop it here).
                if (const auto crop = Payload(property, 0, 16); !crop.empty()) {
                    // The crop is stored as fractions, numerator before denominator: width at 0
                    // and 4, height at 8 and 12. The division drops any remainder, so 129/2 gives
                    // 64.
                    const std::uint32_t widthD = Be32(crop, 4);
                    const std::uint32_t heightD = Be32(crop, 12);
                    if (widthD != 0 && heightD != 0) {
                        kept.width = Be32(crop, 0) / widthD;
                        kept.height = Be32(crop, 8) / heightD;
                    }
                }
            } else if (property.type == "irot") {
                if (const auto angle = Payload(property, 0, 1); !angle.empty()) {
                    // The mask keeps the value within 0 to 3, as Decide uses it to index a table
                    // of four.
                    kept.turns = angle[0] & 3;
                }
            }
            // Properties of every type are added, because associations name them by position;
            // leaving one out would shift all that follow.
            properties_.push_back(kept);
        });
    }

    void Associations(const Box& box) {
        const auto head = Payload(box, 0, 8);
        if (head.empty()) {
            return;
        }
        // Item ids take 4 bytes from version 1, otherwise 2. Separately, the lowest flag bit makes
        // each property index 2 bytes instead of 1.
        const bool wideIds = head[0] >= 1;
        const bool wideIndices = (head[3] & 1) != 0;
        const std::uint32_t entries = std::min(Be32(head, 4), kProperties);
        std::uint64_t at = 8;
        for (std::uint32_t k = 0; k < entries; ++k) {
            const auto idBytes = Payload(box, at, wideIds ? 5 : 3);
            if (idBytes.empty()) {
                return;
            }
            const std::uint32_t id = wideIds ? Be32(idBytes, 0) : Be16(idBytes, 0);
            const std::uint8_t count = idBytes[wideIds ? 4 : 2];
            at += wideIds ? 5 : 3;
            const std::size_t width = wideIndices ? 2 : 1;
            const auto indices = Payload(box, at, count * width);
            // Compared by size and not by empty(), since an item with no properties rightly gives
            // an empty span.
            if (indices.size() != count * width) {
                return;
            }
            at += count * width;
            // Tested only after `at` has moved on, so that the next entry is found whichever item
            // this one belongs to.
            if (id != primary_) {
                continue;
            }
            for (std::size_t n = 0; n < count; ++n) {
                // The top bit marks a property as essential and is not part of the index: 0x85
                // and, in the wide form, 0x8005 both mean 5.
                const std::uint32_t index =
                    wideIndices ? (Be16(indices, n * 2) & 0x7FFF) : (indices[n] & 0x7F);
                primaryProperties_.push_back(index);
            }
        }
    }

    // Where the item `id` lies in the file, from the 'iloc' box: its first extent.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> Location(std::uint32_t id) {
        if (!iloc_) {
            return std::nullopt;
        }
        const Box& box = *iloc_;
        const auto head = Payload(box, 0, 6);
        if (head.empty()) {
            return std::nullopt;
        }
        const int version = head[0];
        // The field widths are packed two to a byte, four bits each: 0x44 0x00 means offsets and
        // lengths of 4 bytes and no base offset.
        const int offsetSize = head[4] >> 4;
        const int lengthSize = head[4] & 15;
        const int baseSize = head[5] >> 4;
        const int indexSize = version >= 1 ? head[5] & 15 : 0;
        std::uint64_t at = 6;
        const auto countBytes = Payload(box, at, version < 2 ? 2 : 4);
        if (countBytes.empty()) {
            return std::nullopt;
        }
        const std::uint32_t count =
            std::min(version < 2 ? Be16(countBytes) : Be32(countBytes), kProperties);
        at += countBytes.size();
        // Reads the field at `at` and moves past it. Width 0 is valid: it gives 0 without moving,
        // so absent fields can be read like the others. Widths other than 0, 4 and 8 end the
        // search.
        auto number = [&](int size) -> std::optional<std::uint64_t> {
            if (size != 0 && size != 4 && size != 8) {
                return std::nullopt;
            }
            const auto bytes = Payload(box, at, static_cast<std::size_t>(size));
            if (bytes.size() != static_cast<std::size_t>(size)) {
                return std::nullopt;
            }
            at += static_cast<std::uint64_t>(size);
            return size == 0 ? 0 : size == 4 ? Be32(bytes) : Be64(bytes);
        };
        for (std::uint32_t k = 0; k < count; ++k) {
            // Before version 2 this reads nothing; the 2-byte id is read separately below, as
            // `number` does not take that width.
            const auto item = number(version < 2 ? 0 : 4);
            std::uint32_t itemId = 0;
            if (version < 2) {
                const auto bytes = Payload(box, at, 2);
                if (bytes.empty()) {
                    return std::nullopt;
                }
                itemId = Be16(bytes);
                at += 2;
            } else if (item) {
                itemId = static_cast<std::uint32_t>(*item);
            } else {
                return std::nullopt;
            }
            int method = 0;
            if (version >= 1) {
                const auto bytes = Payload(box, at, 2);
                if (bytes.empty()) {
                    return std::nullopt;
                }
                // The low four bits say what offsets count from; 0 means the file itself, the one
                // case used below.
                method = bytes[1] & 15;
                at += 2;
            }
            at += 2; // data reference index
            const auto base = number(baseSize);
            const auto extentBytes = Payload(box, at, 2);
            if (!base || extentBytes.empty()) {
                return std::nullopt;
            }
            at += 2;
            const std::uint16_t extents = Be16(extentBytes);
            std::optional<std::pair<std::uint64_t, std::uint64_t>> first;
            // Every extent is stepped through though only the first is kept, because the next item
            // starts after the last one. A base of 1000 and an offset of 24 give a start of 1024.
            for (std::uint16_t e = 0; e < extents; ++e) {
                if (!number(indexSize)) {
                    return std::nullopt;
                }
                const auto offset = number(offsetSize);
                const auto length = number(lengthSize);
                std::uint64_t start = 0;
                if (!offset || !length || !AddWithin(*base, *offset, start)) {
                    return std::nullopt;
                }
                if (!first) {
                    first.emplace(start, *length);
                }
            }
            if (itemId == id) {
                if (method != 0 || !first) {
                    return std::nullopt; // kept inside 'idat' or another item: not read
                }
                return first;
            }
        }
        return std::nullopt;
    }

    void Decide() {
        // Only the major brand chooses the container; the two spaces belong to it. For a picture
        // this choice is replaced further down.
        if (!brands_.empty() && brands_[0] == "qt  ") {
            info_.container = Container::Mov;
        } else if (!brands_.empty() &&
                   (brands_[0].starts_with("3gp") || brands_[0].starts_with("3g2"))) {
            info_.container = Container::ThreeGp;
        } else if (brands_.empty()) {
            info_.container = Container::Mov; // QuickTime before 'ftyp'
        } else {
            info_.container = Container::Mp4;
        }
        const bool picture = PictureBrand() && metaHandler_ == "pict" && !sawVideo_;
        if (!picture) {
            info_.kind = FileKind::Clip;
            if (!sawMovie_) {
                info_.problem = "no movie header was found";
            }
            return;
        }
        info_.kind = FileKind::Picture;
        info_.container = Container::None;
        std::string primaryType;
        std::uint32_t exifItem = 0;
        for (const HeifItem& item : items_) {
            if (item.id == primary_) {
                primaryType = item.type;
            }
            if (item.type == "Exif" && exifItem == 0) {
                exifItem = item.id;
            }
        }
        // The primary item's own type comes first, and brands decide only when it is neither
        // 'av01' nor 'hvc1'. A 'grid' item in a file with the brand 'avif' is taken as AVIF.
        const bool avif = primaryType == "av01" ||
                          (primaryType != "hvc1" && (HasBrand("avif") || HasBrand("avis")));
        info_.picture = avif ? PictureFormat::Avif : PictureFormat::Heif;
        const HeifProperty* crop = nullptr;
        for (const std::uint32_t index : primaryProperties_) {
            // Indices count from 1 and 0 means no property, hence the - 1 below.
            if (index == 0 || index > properties_.size()) {
                continue;
            }
            const HeifProperty& property = properties_[index - 1];
            if (property.type == "ispe" && property.width > 0 && property.height > 0) {
                info_.width = property.width;
                info_.height = property.height;
            } else if (property.type == "clap" && property.width > 0 && property.height > 0) {
                crop = &property;
            } else if (property.type == "irot") {
                // Quarter turns anticlockwise, as EXIF's orientations say them.
                constexpr int kOrientation[] = {1, 8, 3, 6};
                // One quarter turn gives 8 and three give 6. No turn is stored as 0, not as the
                // table's 1.
                info_.orientation = property.turns == 0 ? 0 : kOrientation[property.turns];
            }
        }
        // A crop shows at most the coded picture, whichever order the two were listed in.
        if (crop != nullptr && crop->width <= info_.width && crop->height <= info_.height) {
            info_.width = crop->width;
            info_.height = crop->height;
        }
        if (exifItem != 0) {
            Exif(exifItem);
        }
    }

    // A HEIF EXIF item: where its TIFF header lies from its start, then the TIFF structure.
    void Exif(std::uint32_t item) {
        const auto where = Location(item);
        if (!where || where->second < 4) {
            return;
        }
        const auto offsetBytes = file_.Read(where->first, 4);
        if (offsetBytes.empty()) {
            return;
        }
        // The stored number counts from behind its own 4 bytes. With 6, for an "Exif" marker and
        // two NULs, the TIFF header starts 10 bytes into the item.
        const std::uint64_t skip = 4 + std::uint64_t{Be32(offsetBytes)};
        if (skip >= where->second) {
            return;
        }
        const int orientation = info_.orientation;
        ReadExif(file_, where->first + skip, where->second - skip, info_, false);
        info_.orientation = orientation; // the item's own turn is what a viewer applies
    }

    HeaderReader& file_;
    MediaInfo& info_;
    // Shared by all levels and never refilled, so it bounds the whole walk.
    int boxesLeft_ = kBoxes;
    std::vector<std::string> brands_;
    bool sawMovie_ = false;
    bool sawMeta_ = false;
    bool sawVideo_ = false;
    bool sawSound_ = false;
    std::string metaHandler_;
    std::uint32_t primary_ = 0;
    std::vector<HeifItem> items_;
    std::vector<HeifProperty> properties_;
    // Positions in properties_ counted from 1, in the file's order. Decide looks them up after the
    // walk, when the list is complete.
    std::vector<std::uint32_t> primaryProperties_;
    std::optional<Box> iloc_;
};

} // namespace

void ReadIsoBmff(HeaderReader& file, MediaInfo& info) {
    Walk(file, info).Run();
}

} // namespace vistrelle::probe
