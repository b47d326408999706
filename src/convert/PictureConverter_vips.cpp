// Pictures through the libvips C API.

#include "convert/CallGate.h"
#include "convert/PictureConverter.h"
#include "convert/PictureMemory.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string_view>
#include <vips/vips.h>

namespace vistrelle {

namespace {

void StartVips() {
    static std::once_flag once;
    std::call_once(once, [] {
        // No argv[0]: libvips then finds no path of its own to look for modules in.
        if (VIPS_INIT("vistrelle") != 0) {
            return;
        }
        // The run keeps one picture per worker in flight and every core busy with workers;
        // libvips' own threads and its cache of operations would only add memory.
        vips_concurrency_set(1);
        vips_cache_set_max(0);
        // Its warnings about a damaged file would go to standard error, which is for the run's
        // failures; what matters of them comes back as the error of the call.
        g_log_set_handler(
            "VIPS", static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE),
            [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    });
}

// Every libvips call of the run goes through it: libvips keeps one error text for the whole
// process, which all workers add to and clear.
CallGate& Calls() {
    static CallGate gate;
    return gate;
}

// The error text libvips holds, as one line; `fallback` when it holds none.
std::string VipsError(const char* fallback) {
    char* copy = vips_error_buffer_copy();
    std::string text = copy != nullptr && *copy != '\0' ? copy : fallback;
    g_free(copy);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    for (char& c : text) {
        if (c == '\n') {
            c = ' ';
        }
    }
    return text;
}

template <typename T> struct Unref {
    void operator()(T* object) const {
        if (object != nullptr) {
            g_object_unref(object);
        }
    }
};
template <typename T> using Held = std::unique_ptr<T, Unref<T>>;

int Edge(std::uint32_t pixels) {
    return static_cast<int>(std::min<std::uint32_t>(pixels, 1u << 24));
}

// What the header says of the picture, for the estimate of what decoding it holds.
PictureShape ShapeOf(VipsImage* header) {
    PictureShape shape;
    const char* loader = nullptr;
    if (vips_image_get_typeof(header, VIPS_META_LOADER) != 0 &&
        vips_image_get_string(header, VIPS_META_LOADER, &loader) == 0 && loader != nullptr) {
        const std::string_view name(loader);
        if (name.starts_with("jpeg")) {
            shape.decoder = PictureDecoder::Jpeg;
        } else if (name.starts_with("webp")) {
            shape.decoder = PictureDecoder::WebP;
        } else if (name.starts_with("heif")) {
            shape.decoder = PictureDecoder::Heif;
        }
    }
    shape.width = static_cast<std::uint32_t>(std::max(vips_image_get_width(header), 0));
    shape.height = static_cast<std::uint32_t>(std::max(vips_image_get_height(header), 0));
    shape.bands = static_cast<std::uint32_t>(std::max(vips_image_get_bands(header), 1));
    shape.bytesPerSample =
        static_cast<std::uint32_t>(std::max<guint64>(vips_format_sizeof(header->BandFmt), 1));
    return shape;
}

// strip: no EXIF, XMP or IPTC, so no GPS position and no camera serial.
bool SaveJpeg(VipsImage* image, const std::string& target, int quality) {
    return vips_jpegsave(image, target.c_str(), "Q", quality, "strip", TRUE, nullptr) == 0;
}

} // namespace

std::string PictureEngine() {
    return "libvips " + std::to_string(vips_version(0)) + "." + std::to_string(vips_version(1)) +
           "." + std::to_string(vips_version(2));
}

namespace {

// One try at a picture. `fromLibvips` when it failed in a libvips call, whose error text is
// then `why`; sound only where no other call ran meanwhile.
struct Attempt {
    PictureOutcome outcome;
    bool fromLibvips = false;
};

Attempt Try(const std::string& source, bool browsersShow, std::uint32_t maxSize,
            const std::string& target, const std::function<void()>& converting,
            const SmallPicture& small, const DecodeAdmission& admit) {
    Attempt attempt;
    PictureOutcome& outcome = attempt.outcome;
    const auto failed = [&](const char* fallback) {
        outcome.kind = PictureOutcome::Kind::Failed;
        outcome.why = VipsError(fallback);
        attempt.fromLibvips = true;
        return attempt;
    };
    // A source, never a file name: libvips reads options out of a name ("a.jpg[shrink=2]").
    Held<VipsSource> input(vips_source_new_from_file(source.c_str()));
    if (!input) {
        return failed("cannot be opened");
    }
    if (vips_foreign_find_load_source(input.get()) == nullptr) {
        vips_error_clear();
        if (browsersShow) {
            // libvips may lack a loader that the browsers have (BMP): they show it as it is.
            outcome.kind = PictureOutcome::Kind::Fits;
        } else {
            outcome.why = "not a picture format libvips knows";
        }
        return attempt;
    }
    const auto stopped = [&] {
        outcome.kind = PictureOutcome::Kind::Failed;
        outcome.why = "stopped";
        return attempt;
    };
    PictureShape shape;
    // Colour that no profile places, which the browsers take as sRGB. Only where it is colour
    // at all: libvips cannot take a grey or CMYK picture through an sRGB profile.
    const char* untagged = nullptr;
    {
        Held<VipsImage> header(
            vips_image_new_from_source(input.get(), "", "access", VIPS_ACCESS_SEQUENTIAL, nullptr));
        if (!header) {
            return failed("its header cannot be read");
        }
        // Turning by the orientation keeps the longer edge.
        outcome.longEdge = static_cast<std::uint32_t>(
            std::max(vips_image_get_width(header.get()), vips_image_get_height(header.get())));
        shape = ShapeOf(header.get());
        const VipsInterpretation space = vips_image_guess_interpretation(header.get());
        if ((space == VIPS_INTERPRETATION_sRGB || space == VIPS_INTERPRETATION_RGB16) &&
            vips_image_get_bands(header.get()) >= 3) {
            untagged = "srgb";
        }
        if (browsersShow && outcome.longEdge <= maxSize) {
            outcome.kind = PictureOutcome::Kind::Fits;
            if (small.target.empty()) {
                return attempt;
            }
            // Copied as it is, so this is the one decode of it.
            if (admit && !admit(EstimatedDecodePeak(shape, small.size, false))) {
                return stopped();
            }
            VipsImage* shrunk = nullptr;
            if (vips_source_rewind(input.get()) == 0 &&
                vips_thumbnail_source(input.get(), &shrunk, Edge(small.size), "height",
                                      Edge(small.size), "size", VIPS_SIZE_DOWN, "import_profile",
                                      untagged, "export_profile", "srgb", nullptr) == 0) {
                Held<VipsImage> held(shrunk);
                outcome.small = SaveJpeg(held.get(), small.target, 80);
            }
            return attempt;
        }
    }
    if (admit && !admit(EstimatedDecodePeak(shape, maxSize, !small.target.empty()))) {
        return stopped();
    }
    if (converting) {
        converting();
    }
    if (vips_source_rewind(input.get()) != 0) {
        return failed("cannot be read again");
    }
    // A picture without a colour profile is sRGB, as the browsers take it; and one that is cut
    // short or damaged fails, rather than become a copy grey from where its data ends.
    VipsImage* made = nullptr;
    if (vips_thumbnail_source(input.get(), &made, Edge(maxSize), "height", Edge(maxSize), "size",
                              VIPS_SIZE_DOWN, "import_profile", untagged, "export_profile", "srgb",
                              "option_string", "fail_on=truncated", nullptr) != 0) {
        return failed("cannot be decoded");
    }
    Held<VipsImage> converted(made);
    if (!small.target.empty()) {
        // Both pictures from one decode: the pipeline would otherwise run again for the second.
        VipsImage* inMemory = vips_image_copy_memory(converted.get());
        if (inMemory == nullptr) {
            return failed("cannot be decoded");
        }
        converted.reset(inMemory);
    }
    if (!SaveJpeg(converted.get(), target, 85)) {
        return failed("cannot be written as JPEG");
    }
    outcome.kind = PictureOutcome::Kind::Converted;
    VipsImage* shrunk = nullptr;
    if (!small.target.empty() &&
        vips_thumbnail_image(converted.get(), &shrunk, Edge(small.size), "height", Edge(small.size),
                             "size", VIPS_SIZE_DOWN, nullptr) == 0) {
        Held<VipsImage> held(shrunk);
        outcome.small = SaveJpeg(held.get(), small.target, 80);
    }
    return attempt;
}

} // namespace

PictureOutcome ConvertPicture(const std::string& source, bool browsersShow, std::uint32_t maxSize,
                              const std::string& target, const std::function<void()>& converting,
                              const SmallPicture& small, const DecodeAdmission& admit) {
    StartVips();
    CallGate::Shared calls(Calls());
    bool told = false;
    const auto convertingOnce = [&] {
        if (!told && converting) {
            converting();
        }
        told = true;
    };
    const Attempt first =
        Try(source, browsersShow, maxSize, target, convertingOnce, small, [&](std::uint64_t bytes) {
            // Waiting for memory, it holds up no one who must be alone.
            calls.Leave();
            const bool in = !admit || admit(bytes);
            calls.Enter();
            return in;
        });
    if (!first.fromLibvips) {
        return first.outcome;
    }
    // The error text read now may be another worker's, or cleared by one. The failing picture
    // is tried once more with no other libvips call under way, so that what libvips says is
    // its own; its memory is still let in from the first try.
    Attempt again;
    Calls().Alone(calls, [&] {
        vips_error_clear();
        again = Try(source, browsersShow, maxSize, target, convertingOnce, small, {});
        vips_error_clear();
    });
    return again.outcome;
}

} // namespace vistrelle
