// libFuzzer entry point: the media check's header readers over bytes of any kind, checked by
// the rules every answer must keep: bounded reading, and values within their ranges.
#include "media/CheckText.h"
#include "media/headers/ByteSource.h"
#include "media/headers/MediaProbe.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Counts what the readers ask for.
class CountingSource : public vistrelle::MemorySource {
public:
    using MemorySource::MemorySource;
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
        read += into.size();
        return MemorySource::ReadAt(offset, into);
    }
    std::uint64_t read = 0;
};

void Require(bool rule, const char* what) {
    if (!rule) {
        std::fprintf(stderr, "header rule broken: %s\n", what);
        std::abort();
    }
}

bool Printable(const std::string& tag) {
    for (const char c : tag) {
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return tag.size() <= 32;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vistrelle;
    CountingSource source(std::span<const std::uint8_t>(data, size));
    const MediaInfo info = ProbeMedia(source);
    // A clip's budget, and one window more for the piece that crosses it.
    Require(source.read <= 1024 * 1024 + 64 * 1024, "reads stay within the budget");
    Require(info.kind != FileKind::Unreadable, "bytes in memory can always be read");
    Require(info.IsPicture() == (info.picture != PictureFormat::None), "a picture has a format");
    Require(info.IsClip() == (info.container != Container::None), "a clip has a container");
    Require(info.orientation >= 0 && info.orientation <= 8, "orientation 0 to 8");
    Require(info.rotation == 0 || info.rotation == 90 || info.rotation == 180 ||
                info.rotation == 270,
            "rotation in quarter turns");
    Require(Printable(info.videoTag) && Printable(info.audioTag), "tags are short and printable");
    Require(!info.taken || (info.taken->nanoseconds >= 0 && info.taken->nanoseconds < 1000000000),
            "a fraction of a second");
    Require(!CheckText(info).empty(), "the check has something to say");
    return 0;
}
