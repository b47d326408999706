// Pictures through the Windows Imaging Component, the system's own codecs: what the system
// decodes is converted (HEIC and AVIF only where their extensions are installed), anything
// else keeps its original.

#include "convert/PictureConverter.h"
#include "convert/PictureMemory.h"
#include "media/headers/MediaProbe.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>
#include <wincodec.h>
#include <windows.h>

namespace vistrelle {

namespace {

// Holds one reference to a COM object and lets go of it on every path out.
template <typename T> class Com {
public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() { Reset(); }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T** put() {
        Reset();
        return &object_;
    }
    void Swap(Com& other) { std::swap(object_, other.object_); }
    void Reset() {
        if (object_ != nullptr) {
            object_->Release();
            object_ = nullptr;
        }
    }

private:
    T* object_ = nullptr;
};

// COM on each worker thread, for the thread's life. A thread that already has it in another
// mode (a window's) keeps that one, which WIC works in as well.
struct ComOnThisThread {
    bool started = false;
    ComOnThisThread() { started = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED)); }
    ~ComOnThisThread() {
        if (started) {
            ::CoUninitialize();
        }
    }
};

std::string ErrorText(HRESULT result) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    return code;
}

// WICBitmapInterpolationModeHighQualityCubic, which mingw-w64's headers do not have yet.
constexpr auto kHighQualityCubic = static_cast<WICBitmapInterpolationMode>(4);

// The pixel layout the JPEG encoder takes whatever the source.
const GUID& JpegPixels() {
    return GUID_WICPixelFormat24bppBGR;
}

// What turns a picture stored with EXIF orientation `orientation` upright: the system turns
// first and flips after. A flip across is written as a half turn and a flip upside down, which
// more implementations have.
WICBitmapTransformOptions Upright(int orientation) {
    const auto flipped = [](WICBitmapTransformOptions turn) {
        return static_cast<WICBitmapTransformOptions>(turn | WICBitmapTransformFlipVertical);
    };
    switch (orientation) {
    case 2:
        return flipped(WICBitmapTransformRotate180);
    case 3:
        return WICBitmapTransformRotate180;
    case 4:
        return WICBitmapTransformFlipVertical;
    case 5:
        return flipped(WICBitmapTransformRotate270);
    case 6:
        return WICBitmapTransformRotate90;
    case 7:
        return flipped(WICBitmapTransformRotate90);
    case 8:
        return WICBitmapTransformRotate270;
    default:
        return WICBitmapTransformRotate0;
    }
}

// Why a picture the system cannot decode keeps its original, in a few words.
std::string NoCodec(PictureFormat format) {
    switch (format) {
    case PictureFormat::Heif:
        return "Windows has no HEIC codec here (the HEIF Image Extensions add one)";
    case PictureFormat::Avif:
        return "Windows has no AVIF codec here (the AV1 Video Extension adds one)";
    case PictureFormat::WebP:
        return "Windows has no WebP codec here (the WebP Image Extensions add one)";
    default:
        return "not a picture format Windows can decode";
    }
}

class Converter {
public:
    explicit Converter(IWICImagingFactory* factory) : factory_(factory) {}

    // The picture from `source` scaled so that its longer edge is at most `edge`, in the
    // encoder's layout, turned upright from EXIF orientation `orientation` after the scaling
    // (fewer pixels to turn).
    HRESULT Shrink(IWICBitmapSource* source, std::uint32_t edge, int orientation,
                   Com<IWICBitmap>& made) {
        UINT width = 0;
        UINT height = 0;
        HRESULT result = source->GetSize(&width, &height);
        if (FAILED(result) || width == 0 || height == 0) {
            return FAILED(result) ? result : E_FAIL;
        }
        const UINT longer = std::max(width, height);
        IWICBitmapSource* step = source;
        Com<IWICBitmapScaler> scaler;
        if (longer > edge) {
            const double scale = static_cast<double>(edge) / longer;
            const UINT w = std::max<UINT>(1, static_cast<UINT>(std::lround(width * scale)));
            const UINT h = std::max<UINT>(1, static_cast<UINT>(std::lround(height * scale)));
            result = factory_->CreateBitmapScaler(scaler.put());
            if (FAILED(result)) {
                return result;
            }
            // The high-quality cubic scaler where the system has it (Windows 10), else Fant,
            // which averages every source pixel too.
            result = scaler->Initialize(step, w, h, kHighQualityCubic);
            if (FAILED(result)) {
                result = scaler->Initialize(step, w, h, WICBitmapInterpolationModeFant);
            }
            if (FAILED(result)) {
                return result;
            }
            step = scaler.get();
        }
        Com<IWICFormatConverter> converter;
        result = factory_->CreateFormatConverter(converter.put());
        if (SUCCEEDED(result)) {
            result = converter->Initialize(step, JpegPixels(), WICBitmapDitherTypeNone, nullptr,
                                           0.0, WICBitmapPaletteTypeCustom);
        }
        if (FAILED(result)) {
            return result;
        }
        step = converter.get();
        // Decoded here, once, and held: both the JPEG and the small copy come from it.
        result = factory_->CreateBitmapFromSource(step, WICBitmapCacheOnLoad, made.put());
        if (FAILED(result) || orientation < 2 || orientation > 8) {
            return result;
        }
        Com<IWICBitmapFlipRotator> rotator;
        Com<IWICBitmap> turned;
        if (SUCCEEDED(factory_->CreateBitmapFlipRotator(rotator.put())) &&
            SUCCEEDED(rotator->Initialize(made.get(), Upright(orientation))) &&
            SUCCEEDED(factory_->CreateBitmapFromSource(rotator.get(), WICBitmapCacheOnLoad,
                                                       turned.put()))) {
            made.Swap(turned);
            return S_OK;
        }
        // Wine's turns only upside down: the pixels are turned here then.
        result = TurnPixels(made.get(), orientation, turned);
        made.Swap(turned);
        return result;
    }

    // `pixels` as a baseline JPEG at `quality` (0 to 100) into `target`, with no metadata at
    // all: none is ever given to the encoder.
    HRESULT SaveJpeg(IWICBitmapSource* pixels, const std::string& target, int quality) {
        UINT width = 0;
        UINT height = 0;
        HRESULT result = pixels->GetSize(&width, &height);
        Com<IWICStream> stream;
        if (SUCCEEDED(result)) {
            result = factory_->CreateStream(stream.put());
        }
        if (SUCCEEDED(result)) {
            const std::wstring path = platform::SystemPathOf(target);
            result = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE);
        }
        Com<IWICBitmapEncoder> encoder;
        if (SUCCEEDED(result)) {
            result = factory_->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, encoder.put());
        }
        if (SUCCEEDED(result)) {
            result = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache);
        }
        Com<IWICBitmapFrameEncode> frame;
        Com<IPropertyBag2> options;
        if (SUCCEEDED(result)) {
            result = encoder->CreateNewFrame(frame.put(), options.put());
        }
        if (SUCCEEDED(result)) {
            PROPBAG2 option{};
            option.pstrName = const_cast<LPOLESTR>(L"ImageQuality");
            VARIANT value;
            VariantInit(&value);
            value.vt = VT_R4;
            value.fltVal = static_cast<float>(quality) / 100.0f;
            result = options->Write(1, &option, &value);
        }
        if (SUCCEEDED(result)) {
            result = frame->Initialize(options.get());
        }
        if (SUCCEEDED(result)) {
            result = frame->SetSize(width, height);
        }
        WICPixelFormatGUID format = JpegPixels();
        if (SUCCEEDED(result)) {
            result = frame->SetPixelFormat(&format);
        }
        if (SUCCEEDED(result) && format != JpegPixels()) {
            result = WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
        }
        if (SUCCEEDED(result)) {
            result = frame->WriteSource(pixels, nullptr);
        }
        if (SUCCEEDED(result)) {
            result = frame->Commit();
        }
        if (SUCCEEDED(result)) {
            result = encoder->Commit();
        }
        if (SUCCEEDED(result)) {
            result = stream->Commit(STGC_DEFAULT);
        }
        return result;
    }

    // The frame in sRGB when it carries a colour profile and the system can turn it; as it is
    // otherwise (taken as sRGB already, as the browsers would).
    IWICBitmapSource* InSrgb(IWICBitmapFrameDecode* frame, Com<IWICColorTransform>& transform) {
        UINT count = 0;
        if (FAILED(frame->GetColorContexts(0, nullptr, &count)) || count == 0) {
            return frame;
        }
        std::vector<IWICColorContext*> contexts(count, nullptr);
        for (auto& context : contexts) {
            if (FAILED(factory_->CreateColorContext(&context))) {
                context = nullptr;
            }
        }
        Com<IWICColorContext> srgb;
        IWICBitmapSource* result = frame;
        if (std::find(contexts.begin(), contexts.end(), nullptr) == contexts.end() &&
            SUCCEEDED(frame->GetColorContexts(count, contexts.data(), &count)) && count > 0 &&
            SUCCEEDED(factory_->CreateColorContext(srgb.put())) &&
            SUCCEEDED(srgb->InitializeFromExifColorSpace(1)) &&
            SUCCEEDED(factory_->CreateColorTransformer(transform.put())) &&
            SUCCEEDED(transform->Initialize(frame, contexts[0], srgb.get(), JpegPixels()))) {
            result = transform.get();
        }
        for (auto* context : contexts) {
            if (context != nullptr) {
                context->Release();
            }
        }
        return result;
    }

private:
    // `bitmap` (24-bit BGR) turned upright from `orientation` pixel by pixel.
    HRESULT TurnPixels(IWICBitmap* bitmap, int orientation, Com<IWICBitmap>& turned) {
        UINT width = 0;
        UINT height = 0;
        HRESULT result = bitmap->GetSize(&width, &height);
        if (FAILED(result)) {
            return result;
        }
        std::vector<BYTE> from(static_cast<std::size_t>(width) * height * 3);
        result =
            bitmap->CopyPixels(nullptr, width * 3, static_cast<UINT>(from.size()), from.data());
        if (FAILED(result)) {
            return result;
        }
        const bool quarter = orientation >= 5;
        const UINT w = quarter ? height : width;
        const UINT h = quarter ? width : height;
        std::vector<BYTE> to(from.size());
        for (UINT y = 0; y < h; ++y) {
            for (UINT x = 0; x < w; ++x) {
                // The stored pixel that is seen at (x, y).
                UINT sx = x;
                UINT sy = y;
                switch (orientation) {
                case 2:
                    sx = width - 1 - x;
                    break;
                case 3:
                    sx = width - 1 - x;
                    sy = height - 1 - y;
                    break;
                case 4:
                    sy = height - 1 - y;
                    break;
                case 5:
                    sx = y;
                    sy = x;
                    break;
                case 6:
                    sx = y;
                    sy = height - 1 - x;
                    break;
                case 7:
                    sx = width - 1 - y;
                    sy = height - 1 - x;
                    break;
                case 8:
                    sx = width - 1 - y;
                    sy = x;
                    break;
                default:
                    break;
                }
                const BYTE* pixel = from.data() + (static_cast<std::size_t>(sy) * width + sx) * 3;
                std::copy(pixel, pixel + 3, to.data() + (static_cast<std::size_t>(y) * w + x) * 3);
            }
        }
        return factory_->CreateBitmapFromMemory(
            w, h, JpegPixels(), w * 3, static_cast<UINT>(to.size()), to.data(), turned.put());
    }

    IWICImagingFactory* factory_;
};

} // namespace

std::string PictureEngine() {
    return "the Windows Imaging Component";
}

PictureOutcome ConvertPicture(const std::string& source, bool browsersShow, std::uint32_t maxSize,
                              const std::string& target, const std::function<void()>& converting,
                              const SmallPicture& small, const DecodeAdmission& admit) {
    thread_local ComOnThisThread com;
    PictureOutcome outcome;
    // The system's metadata readers do not give the orientation everywhere (Wine's give none),
    // so it is taken from the header as the check read it.
    const MediaInfo info = ProbeMedia(source);
    Com<IWICImagingFactory> factory;
    HRESULT result = ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_PPV_ARGS(factory.put()));
    if (FAILED(result)) {
        outcome.why = "the Windows Imaging Component cannot be started (" + ErrorText(result) + ")";
        return outcome;
    }
    Com<IWICBitmapDecoder> decoder;
    const std::wstring path = platform::SystemPathOf(source);
    result = factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                WICDecodeMetadataCacheOnDemand, decoder.put());
    if (result == WINCODEC_ERR_COMPONENTNOTFOUND) {
        if (browsersShow) {
            outcome.kind = PictureOutcome::Kind::Fits; // the browsers show what Windows cannot
        } else {
            outcome.why = NoCodec(info.picture);
        }
        return outcome;
    }
    Com<IWICBitmapFrameDecode> frame;
    if (SUCCEEDED(result)) {
        result = decoder->GetFrame(0, frame.put());
    }
    UINT width = 0;
    UINT height = 0;
    if (SUCCEEDED(result)) {
        result = frame->GetSize(&width, &height);
    }
    if (FAILED(result)) {
        outcome.why = (HRESULT_FACILITY(result) == FACILITY_WIN32
                           ? "cannot be opened: " + platform::SystemErrorText(HRESULT_CODE(result))
                           : "cannot be decoded (" + ErrorText(result) + ")");
        return outcome;
    }
    // Turning by the orientation keeps the longer edge.
    outcome.longEdge = std::max(width, height);
    PictureShape shape;
    shape.decoder = info.picture == PictureFormat::Heif || info.picture == PictureFormat::Avif
                        ? PictureDecoder::Heif
                        : PictureDecoder::Other; // the system's decoders hold it whole
    shape.width = width;
    shape.height = height;
    shape.bands = 4;
    Converter converter(factory.get());
    const auto stopped = [&] {
        outcome.kind = PictureOutcome::Kind::Failed;
        outcome.why = "stopped";
        return outcome;
    };
    const auto makeSmall = [&](IWICBitmapSource* from, int smallOrientation) {
        Com<IWICBitmap> shrunk;
        outcome.small = SUCCEEDED(converter.Shrink(from, small.size, smallOrientation, shrunk)) &&
                        SUCCEEDED(converter.SaveJpeg(shrunk.get(), small.target, 80));
    };
    Com<IWICColorTransform> transform;
    if (browsersShow && outcome.longEdge <= maxSize) {
        outcome.kind = PictureOutcome::Kind::Fits;
        if (!small.target.empty()) {
            // Copied as it is, so this is the one decode of it.
            if (admit && !admit(EstimatedDecodePeak(shape, small.size, false))) {
                return stopped();
            }
            makeSmall(converter.InSrgb(frame.get(), transform), info.orientation);
        }
        return outcome;
    }
    if (admit && !admit(EstimatedDecodePeak(shape, maxSize, !small.target.empty()))) {
        return stopped();
    }
    if (converting) {
        converting();
    }
    Com<IWICBitmap> converted;
    result = converter.Shrink(converter.InSrgb(frame.get(), transform), maxSize, info.orientation,
                              converted);
    if (FAILED(result)) {
        outcome.why = "cannot be decoded (" + ErrorText(result) + ")";
        return outcome;
    }
    result = converter.SaveJpeg(converted.get(), target, 85);
    if (FAILED(result)) {
        outcome.why = "cannot be written as JPEG (" + ErrorText(result) + ")";
        return outcome;
    }
    outcome.kind = PictureOutcome::Kind::Converted;
    if (!small.target.empty()) {
        makeSmall(converted.get(), 1);
    }
    return outcome;
}

} // namespace vistrelle
