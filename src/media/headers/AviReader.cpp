/*
 * Walks the chunks of an AVI file and fills a MediaInfo with its duration, frame size, codecs and
 * date. ForEach steps through the chunks of one level and hands each to a callback, which opens
 * the lists it needs with a nested ForEach; Top handles the outer level and Stream one stream's
 * list. The order in the file matters: the main header's size is kept until a video format turns
 * up, and a stream's type must be known before its format is read. Missing or cut-off pieces are
 * skipped, leaving what was found so far.
 */
#include "media/headers/CivilTime.h"
#include "media/headers/CodecTags.h"
#include "media/headers/HeaderReaders.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace vistrelle::probe {

namespace {

// Chunks looked at in one file at most; the headers come within the first dozen.
constexpr int kChunks = 1024;
constexpr int kDepth = 4;

struct Chunk {
    std::string id;   // "LIST" for a list, whose type is `list`
    std::string list; // "hdrl", "strl", "INFO", "movi"
    std::uint64_t payload = 0;
    // Never before `payload` and never past the parent's end, so `end - payload` cannot wrap
    // around. It can be less than the size the chunk declares.
    std::uint64_t end = 0;
};

class Walk {
public:
    Walk(HeaderReader& file, MediaInfo& info) : file_(file), info_(info) {}

    void Run() {
        info_.kind = FileKind::Clip;
        info_.container = Container::Avi;
        // The first 12 bytes are the RIFF tag, the file's size and the form type; they are not
        // checked here, so the caller must already know the file is an AVI.
        ForEach(12, file_.Size(), 0, [&](const Chunk& chunk) { return Top(chunk); });
    }

private:
    // Calls `each` for every chunk in [from, to) until it returns false. A `from` past `to`, as
    // from a list too short to hold its type, visits nothing.
    template <typename Each>
    void ForEach(std::uint64_t from, std::uint64_t to, int depth, Each&& each) {
        if (depth > kDepth) {
            return;
        }
        std::uint64_t at = from;
        while (at < to && to - at >= 8 && chunksLeft_ > 0) {
            --chunksLeft_;
            // Twelve bytes take in a list's type along with the id and size. A tiny chunk at the
            // very end of the file may have only its 8-byte header left, hence the second try.
            const auto header = file_.Read(at, 12);
            const auto shortHeader = header.empty() ? file_.Read(at, 8) : header;
            if (shortHeader.empty()) {
                return;
            }
            Chunk chunk;
            chunk.id = std::string(FourCc(shortHeader));
            const std::uint32_t size = Le32(shortHeader, 4);
            chunk.payload = at + 8;
            if (chunk.id == "LIST" && shortHeader.size() == 12) {
                chunk.list = std::string(FourCc(shortHeader, 8));
            }
            // Chunks are padded to an even length; one that says it runs past its parent is
            // cut at the parent's end.
            chunk.end = std::min<std::uint64_t>(chunk.payload + size, to);
            if (!each(chunk)) {
                return;
            }
            // Steps by the declared size, not the cut one: a chunk at 100 with size 5 has its
            // payload at 108 and the next chunk at 114. An oversized chunk thus lands past `to`
            // and ends the loop.
            at = chunk.payload + size + (size & 1u);
        }
    }

    bool Top(const Chunk& chunk) {
        if (chunk.list == "hdrl") {
            ForEach(chunk.payload + 4, chunk.end, 1, [&](const Chunk& part) {
                if (part.id == "avih") {
                    // Width and height at 32 and 36 of the main header.
                    if (const auto size = Piece(part, 32, 8); !size.empty()) {
                        width_ = Le32(size, 0);
                        height_ = Le32(size, 4);
                    }
                    // The time per frame at 0, the number of frames at 16.
                    if (const auto timing = Piece(part, 0, 20); !timing.empty()) {
                        // Microseconds times frames, widened to 64 bits before multiplying: 40000
                        // for 150000 frames is 6000000000, too big for 32 bits, and gives 6000000
                        // ms.
                        info_.durationMs = std::uint64_t{Le32(timing, 0)} * Le32(timing, 16) / 1000;
                    }
                } else if (part.list == "strl") {
                    Stream(part);
                } else if (part.id == "IDIT") {
                    Date(part);
                }
                return true;
            });
        } else if (chunk.list == "INFO") {
            ForEach(chunk.payload + 4, chunk.end, 1, [&](const Chunk& part) {
                if (part.id == "ICRD") {
                    Date(part);
                }
                return true;
            });
        } else if (chunk.list == "movi") {
            // The data: INFO, when written, comes before it.
            return false;
        }
        return true;
    }

    // `type` and `handler` belong to this one stream, so a format chunk that comes before its
    // stream header matches neither branch and is passed over.
    void Stream(const Chunk& list) {
        std::string type;
        std::string handler;
        ForEach(list.payload + 4, list.end, 2, [&](const Chunk& part) {
            if (part.id == "strh") {
                if (const auto head = Piece(part, 0, 8); !head.empty()) {
                    type = std::string(FourCc(head, 0));
                    handler = std::string(FourCc(head, 4));
                }
            } else if (part.id == "strf" && type == "vids" && !sawVideo_) {
                // Set before the format is read, so the first video stream counts even when its
                // format is cut short, and later ones do not replace it.
                sawVideo_ = true;
                // BITMAPINFOHEADER: its compression at 16 says the codec better than the
                // stream's handler, which writers often leave empty.
                std::string compression;
                if (const auto bitmap = Piece(part, 0, 20); !bitmap.empty()) {
                    compression = std::string(FourCc(bitmap, 16));
                }
                info_.video = VideoOfAviFourCc(compression);
                if (info_.video == VideoCodec::Unknown) {
                    info_.video = VideoOfAviFourCc(handler);
                }
                // The raw tag is kept only when neither code named a codec. A compression of four
                // zero bytes is not printable, so the handler is used if it is.
                if (info_.video == VideoCodec::Unknown) {
                    info_.videoTag = Printable(compression) ? compression
                                     : Printable(handler)   ? handler
                                                            : "";
                }
                // Both must be known; a single zero leaves the size in `info_` untouched.
                if (width_ > 0 && height_ > 0) {
                    info_.width = width_;
                    info_.height = height_;
                }
            } else if (part.id == "strf" && type == "auds" && !sawSound_) {
                sawSound_ = true;
                if (const auto format = Piece(part, 0, 2); !format.empty()) {
                    info_.audio = AudioOfWaveFormat(Le16(format));
                    if (info_.audio == AudioCodec::Unknown) {
                        char tag[8];
                        std::snprintf(tag, sizeof tag, "0x%04X", Le16(format));
                        info_.audioTag = tag;
                    }
                } else {
                    // The stream exists though its format cannot be read, so its codec is recorded
                    // as unknown.
                    info_.audio = AudioCodec::Unknown;
                }
            }
            return true;
        });
    }

    void Date(const Chunk& chunk) {
        const auto bytes =
            Piece(chunk, 0,
                  static_cast<std::size_t>(std::min<std::uint64_t>(chunk.end - chunk.payload, 32)));
        const std::string text(bytes.begin(), bytes.end());
        // The first readable date wins, whether from IDIT or ICRD. It carries no zone, so it is
        // marked as a plain clock reading.
        if (const auto seconds = SecondsFromDateText(text); seconds && !info_.taken) {
            info_.taken = TakenTime{*seconds, 0, false};
        }
    }

    static bool Printable(const std::string& tag) {
        return !tag.empty() &&
               std::all_of(tag.begin(), tag.end(), [](char c) { return c >= 0x20 && c < 0x7F; }) &&
               tag.find_first_not_of(' ') != std::string::npos;
    }

    // All or nothing: empty unless the whole range lies inside the chunk. The offset is checked
    // first so that the subtraction after it cannot wrap.
    std::span<const std::uint8_t> Piece(const Chunk& chunk, std::uint64_t offset,
                                        std::size_t count) {
        if (offset > chunk.end - chunk.payload || count > chunk.end - chunk.payload - offset) {
            return {};
        }
        return file_.Read(chunk.payload + offset, count);
    }

    HeaderReader& file_;
    MediaInfo& info_;
    // One budget shared by every level, so nested lists cannot multiply the work.
    int chunksLeft_ = kChunks;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    bool sawVideo_ = false;
    bool sawSound_ = false;
};

} // namespace

void ReadAvi(HeaderReader& file, MediaInfo& info) {
    Walk(file, info).Run();
}

} // namespace vistrelle::probe
