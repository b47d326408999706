#include "media/headers/MediaProbe.h"

#include "media/headers/HeaderReaders.h"
#include "platform/ReadOnlyFile.h"
#include "util/AsciiCase.h"
#include "util/Failure.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vistrelle {

namespace {

// Bytes read of a picture at most: its first window, and for a JPEG the headers of the
// segments before its frame and the EXIF data it points to.
constexpr std::uint64_t kPictureBudget = 64 * 1024;
// Bytes read of a clip at most: the headers of its boxes, elements or chunks as the walk
// passes them, and the descriptions of its tracks.
constexpr std::uint64_t kClipBudget = 1024 * 1024;

class FileSource : public ByteSource {
public:
    explicit FileSource(const std::string& path) : file_(path) {}
    std::uint64_t Size() const override { return file_.Size(); }
    std::int64_t Modified() const { return file_.Modified(); }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
        return file_.ReadAt(offset, into);
    }

private:
    platform::ReadOnlyFile file_;
};

bool Starts(std::span<const std::uint8_t> head, std::size_t at, std::string_view magic) {
    return head.size() >= at + magic.size() &&
           std::memcmp(head.data() + at, magic.data(), magic.size()) == 0;
}

using Reader = void (*)(HeaderReader&, MediaInfo&);

// Which family the first bytes say the file is of, and whether that family is a picture's
// (nothing when no family fits).
struct Family {
    Reader read = nullptr;
    bool picture = false;
};

Family FamilyOf(std::span<const std::uint8_t> head) {
    using namespace probe;
    if (Starts(head, 0, "\xFF\xD8\xFF")) {
        return {ReadJpeg, true};
    }
    if (Starts(head, 0, "\x89PNG\r\n\x1A\n")) {
        return {ReadPng, true};
    }
    if (Starts(head, 0, "GIF87a") || Starts(head, 0, "GIF89a")) {
        return {ReadGif, true};
    }
    if (Starts(head, 0, "BM") && head.size() >= 18) {
        return {ReadBmp, true};
    }
    if (Starts(head, 0, "RIFF") && Starts(head, 8, "WEBP")) {
        return {ReadWebP, true};
    }
    if (Starts(head, 0, "II*\0") || Starts(head, 0, "MM\0*")) {
        return {ReadTiff, true};
    }
    if (Starts(head, 0, "RIFF") && Starts(head, 8, "AVI ")) {
        return {ReadAvi, false};
    }
    if (Starts(head, 0, "\x1A\x45\xDF\xA3")) {
        return {ReadMatroska, false};
    }
    if (Starts(head, 0, std::string_view("\0\0\x01\xBA", 4)) ||
        Starts(head, 0, std::string_view("\0\0\x01\xB3", 4))) {
        return {ReadMpegPs, false};
    }
    // ISO base media: a first box the format allows in front. Old QuickTime files have no
    // 'ftyp' and start straight with their movie or its data.
    for (const char* first : {"ftyp", "moov", "mdat", "wide", "free", "skip", "pnot"}) {
        if (Starts(head, 4, first)) {
            return {ReadIsoBmff, false};
        }
    }
    return {};
}

// The text playlists that players follow: HLS (and plain M3U), ffmpeg's concat lists and PLS,
// after a byte order mark or blank lines.
bool IsPlaylist(std::span<const std::uint8_t> head) {
    std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' ||
                             text.front() == '\n')) {
        text.remove_prefix(1);
    }
    for (const std::string_view start :
         {"#EXTM3U", "#EXTINF", "#EXT-X-", "ffconcat", "[playlist]"}) {
        if (text.size() >= start.size() &&
            FoldedAscii(text.substr(0, start.size())) == FoldedAscii(start)) {
            return true;
        }
    }
    return false;
}

// A codec's tag as the file gives it goes into log lines and pages: only printable ASCII of
// it is kept, and not much.
void KeepTagPrintable(std::string& tag) {
    constexpr std::size_t kLongest = 32;
    if (tag.size() > kLongest) {
        tag.resize(kLongest);
    }
    for (char& c : tag) {
        if (c < 0x20 || c > 0x7E) {
            c = '?';
        }
    }
    while (!tag.empty() && tag.back() == ' ') {
        tag.pop_back();
    }
}

} // namespace

MediaInfo ProbeMedia(ByteSource& source) {
    MediaInfo info;
    try {
        HeaderReader file(source, kClipBudget);
        const std::uint64_t size = file.Size();
        const auto head = file.Read(0, static_cast<std::size_t>(std::min<std::uint64_t>(size, 32)));
        const Family family = FamilyOf(head);
        if (family.read == nullptr) {
            info.kind = FileKind::Unknown;
            info.playlist = IsPlaylist(head);
            info.problem = size == 0       ? "the file is empty"
                           : info.playlist ? "a playlist, not a clip"
                                           : "no picture or clip format starts so";
            return info;
        }
        if (family.picture) {
            info.kind = FileKind::Picture;
            file.LimitBudget(kPictureBudget);
        }
        family.read(file, info);
        if (file.BudgetSpent() && info.problem.empty()) {
            info.problem = "the header is longer than the check reads";
        }
        KeepTagPrintable(info.videoTag);
        KeepTagPrintable(info.audioTag);
    } catch (const Failure& failure) {
        info = MediaInfo{};
        info.kind = FileKind::Unreadable;
        info.problem = failure.description();
    } catch (const std::bad_alloc&) {
        info = MediaInfo{};
        info.kind = FileKind::Unreadable;
        info.problem = "out of memory";
    }
    return info;
}

MediaInfo ProbeMedia(const std::string& path) {
    try {
        FileSource source(path);
        MediaInfo info = ProbeMedia(source);
        info.modified = source.Modified();
        return info;
    } catch (const Failure& failure) {
        MediaInfo info;
        info.kind = FileKind::Unreadable;
        info.problem = failure.description();
        return info;
    }
}

} // namespace vistrelle
