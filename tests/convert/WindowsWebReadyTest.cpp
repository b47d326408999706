// Web-ready copies with Windows' own parts: pictures through the Imaging Component, clips
// through a real Windows ffmpeg.exe (the tests' own, installed from npm by the test
// windows.ffmpegInstall; never shipped).

#include "convert/ClipConverter.h"
#include "convert/PictureConverter.h"
#include "media/headers/HeaderBytes.h"
#include "media/headers/MediaProbe.h"
#include "platform/ChildProcess.h"
#include "platform/Platform.h"
#include "slideshow/BuildRun.h"
#include "support/FakeHost.h"
#include "support/Portability.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
// windows.h first: the others take its types as given.
// clang-format off
#include <windows.h>
#include <tlhelp32.h>
#include <wincodec.h>
// clang-format on

namespace vistrelle {
namespace {

using test::ListFolder;
using test::ReadFile;
using test::TempDir;

// The tests' ffmpeg.exe, or "" when it could not be had.
std::string TestFfmpeg() {
    // An unset variable and a path that leads to nothing both give "", so callers have a single
    // value to test for.
    const char* path = std::getenv("VISTRELLE_TEST_FFMPEG");
    return path != nullptr && platform::LookOf(path) ? path : "";
}

// The run finds ffmpeg.exe on PATH, as a user's would be: its folder goes first, before the run
// looks for it.
const bool kOnPath = [] {
    // This runs while globals are initialised, before any test body. For "C:\t\ffmpeg.exe" the
    // folder is "C:\t\". With no ffmpeg the search finds nothing, npos + 1 wraps round to 0, and
    // the folder stays empty.
    std::wstring folder = platform::SystemFromUtf8(TestFfmpeg());
    folder = folder.substr(0, folder.find_last_of(L"\\/") + 1);
    std::wstring path(32768, L'\0');
    // The call returns the length without the terminator, or 0 when PATH is unset, so the resize
    // cuts the buffer to the text itself. The old PATH stays behind the new folder, and other
    // programs are still found.
    path.resize(::GetEnvironmentVariableW(L"PATH", path.data(), 32768));
    return ::SetEnvironmentVariableW(L"PATH", (folder + L";" + path).c_str()) != 0;
}();

// Use this directly in the body of a test: it declares the local `ffmpeg` that the rest of the
// body uses, and GTEST_SKIP returns from the function it is written in.
#define NEEDS_FFMPEG()                                                                             \
    const std::string ffmpeg = TestFfmpeg();                                                       \
    if (ffmpeg.empty()) {                                                                          \
        GTEST_SKIP() << "no Windows ffmpeg.exe: the npm package @ffmpeg-installer/win32-x64 "      \
                        "could not be installed (see the test windows.ffmpegInstall)";             \
    }

// COM is up on this thread for as long as the object lives. Declare it before any interface
// pointer, and release those pointers before it goes out of scope.
struct Com {
    Com() { ::CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
    ~Com() { ::CoUninitialize(); }
};

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

struct Picture {
    UINT width = 0;
    UINT height = 0;
    std::vector<BYTE> bgr; // rows of width * 3 bytes
    Rgb At(UINT x, UINT y) const {
        // Pixels lie as blue, green, red, so the result is read backwards. In a picture 200 wide,
        // the pixel x = 1, y = 2 starts at byte (2 * 200 + 1) * 3 = 1203. There is no range check:
        // x and y must lie inside the picture.
        const BYTE* p = bgr.data() + (static_cast<std::size_t>(y) * width + x) * 3;
        return {p[2], p[1], p[0]};
    }
};

// COM must already be initialised on the calling thread. The caller owns the reference and
// releases it; on failure the running test is marked failed and the pointer is null.
IWICImagingFactory* Factory() {
    IWICImagingFactory* factory = nullptr;
    EXPECT_HRESULT_SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr,
                                                CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory)));
    return factory;
}

// The picture as the system decodes it, in 24-bit BGR; nothing when it cannot.
Picture Decode(const std::string& path) {
    Com com;
    Picture picture;
    IWICImagingFactory* factory = Factory();
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    const std::wstring wide = platform::SystemPathOf(path);
    // Each step needs the object made by the one before, and && stops at the first failure.
    // Pointers not reached stay null, which the release loop below relies on.
    if (factory != nullptr &&
        SUCCEEDED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                     WICDecodeMetadataCacheOnDemand, &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) &&
        SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
        SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone,
                                        nullptr, 0.0, WICBitmapPaletteTypeCustom)) &&
        SUCCEEDED(converter->GetSize(&picture.width, &picture.height))) {
        picture.bgr.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
        // A null rectangle asks for the whole picture. The stride is exactly width * 3, without
        // padding, because Picture::At counts on rows that follow each other directly. If the copy
        // fails, the size is cleared too, so a width of 0 tells callers that there are no pixels.
        if (FAILED(converter->CopyPixels(nullptr, picture.width * 3,
                                         static_cast<UINT>(picture.bgr.size()),
                                         picture.bgr.data()))) {
            picture = {};
        }
    }
    // Released in the reverse order of their making, and before `com` is destroyed at the end of
    // the function.
    for (IUnknown* object : std::initializer_list<IUnknown*>{converter, frame, decoder, factory}) {
        if (object != nullptr) {
            object->Release();
        }
    }
    return picture;
}

// A JPEG of `picture` at quality 95, as the file's bytes.
std::string EncodeJpeg(const Picture& picture) {
    Com com;
    std::string bytes;
    IWICImagingFactory* factory = Factory();
    IStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    IPropertyBag2* options = nullptr;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    // The encoder writes to a stream in memory. TRUE hands that memory to the stream, so it is
    // freed with the stream's last reference. The frame has to be committed before the encoder,
    // and the bytes form a complete JPEG only after both.
    if (factory != nullptr && SUCCEEDED(::CreateStreamOnHGlobal(nullptr, TRUE, &stream)) &&
        SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, &encoder)) &&
        SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
        SUCCEEDED(encoder->CreateNewFrame(&frame, &options)) &&
        SUCCEEDED(frame->Initialize(options)) &&
        SUCCEEDED(frame->SetSize(picture.width, picture.height)) &&
        SUCCEEDED(frame->SetPixelFormat(&format)) &&
        SUCCEEDED(frame->WritePixels(picture.height, picture.width * 3,
                                     static_cast<UINT>(picture.bgr.size()),
                                     const_cast<BYTE*>(picture.bgr.data()))) &&
        SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit())) {
        STATSTG stat{};
        LARGE_INTEGER start{};
        // STATFLAG_NONAME keeps Stat from allocating a name that would have to be freed here; only
        // the size is wanted. Encoding has moved the stream's position, so it goes back to the
        // start before the read.
        stream->Stat(&stat, STATFLAG_NONAME);
        stream->Seek(start, STREAM_SEEK_SET, nullptr);
        bytes.resize(static_cast<std::size_t>(stat.cbSize.QuadPart));
        ULONG read = 0;
        stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
        // Keeps just the bytes that were really read. If any step above failed, the string is
        // still empty, and that is how callers learn of it.
        bytes.resize(read);
    }
    for (IUnknown* object :
         std::initializer_list<IUnknown*>{options, frame, encoder, stream, factory}) {
        if (object != nullptr) {
            object->Release();
        }
    }
    return bytes;
}

// The order matters: index 0 to 3 stands for the letters A to D in the tests and for top left, top
// right, bottom left, bottom right as stored. The colours lie far apart, so the small shifts of
// JPEG coding do not turn one into another.
const Rgb kQuadrant[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

// Which quadrant colour (0 to 3) a pixel is nearest to.
int QuadrantOf(const Rgb& c) {
    int best = 0;
    // Larger than any real distance, which is at most 3 * 255 * 255 = 195075. For {250, 10, 5} red
    // is 150 away and green 122550, so the result is 0. On a tie the lower index stays.
    int bestDistance = 1 << 30;
    for (int k = 0; k < 4; ++k) {
        const Rgb& q = kQuadrant[k];
        const int d =
            (c.r - q.r) * (c.r - q.r) + (c.g - q.g) * (c.g - q.g) + (c.b - q.b) * (c.b - q.b);
        if (d < bestDistance) {
            best = k;
            bestDistance = d;
        }
    }
    return best;
}

// A 200x100 JPEG stored in four quadrants, A B over C D (red, green, blue, white), that says
// it is shown with EXIF orientation `orientation`.
std::string QuadrantJpeg(int orientation) {
    Picture stored;
    stored.width = 200;
    stored.height = 100;
    stored.bgr.resize(200 * 100 * 3);
    for (UINT y = 0; y < 100; ++y) {
        for (UINT x = 0; x < 200; ++x) {
            // The row adds 0 or 2 and the column 0 or 1: x = 150, y = 20 gives 1 (green), and x =
            // 150, y = 70 gives 3 (white).
            const Rgb& c = kQuadrant[(y < 50 ? 0 : 2) + (x < 100 ? 0 : 1)];
            BYTE* p = stored.bgr.data() + (y * 200 + x) * 3;
            p[0] = static_cast<BYTE>(c.b);
            p[1] = static_cast<BYTE>(c.g);
            p[2] = static_cast<BYTE>(c.r);
        }
    }
    const std::string jpeg = EncodeJpeg(stored);
    // IFD0 with the orientation alone, right after the start of the JPEG, as cameras write it.
    const std::string tiff = "II" + test::Le16(42) + test::Le32(8) + test::Le16(1) +
                             test::Le16(0x0112) + test::Le16(3) + test::Le32(1) +
                             test::Le32(static_cast<std::uint32_t>(orientation)) + test::Le32(0);
    // The segment length counts its own two bytes but not the marker: 2 + 6 + 26 = 34. "Exif" is
    // given with an explicit length because its two NULs would otherwise be lost.
    const std::string app1 = "\xFF\xE1" +
                             test::Be16(static_cast<std::uint32_t>(2 + 6 + tiff.size())) +
                             std::string("Exif\0\0", 6) + tiff;
    // The first two bytes are the start-of-image marker, which has to stay in front. An empty JPEG
    // is passed on as it is, since substr(2) would throw on it.
    return jpeg.empty() ? jpeg : jpeg.substr(0, 2) + app1 + jpeg.substr(2);
}

TEST(WindowsWebReadyTest, EveryOrientationComesOutUprightAtTheMaximumSizeWithoutMetadata) {
    TempDir dir;
    // What the viewer sees in its top left, top right, bottom left and bottom right quadrant,
    // as letters of the quadrants stored.
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "ABCD"}, {2, "BADC"}, {3, "DCBA"}, {4, "CDAB"},
        {5, "ACBD"}, {6, "CADB"}, {7, "DBCA"}, {8, "BDAC"},
    };
    for (const auto& [orientation, seen] : cases) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        const std::string jpeg = QuadrantJpeg(orientation);
        ASSERT_FALSE(jpeg.empty());
        const std::string source = dir.Write("in " + std::to_string(orientation) + ".jpg", jpeg);
        // Checks the handmade EXIF first, so that a mistake in the test picture is not taken for
        // one in the conversion.
        ASSERT_EQ(ProbeMedia(source).orientation, orientation);
        const std::string target = dir / ("out " + std::to_string(orientation) + ".jpg");
        const PictureOutcome outcome = ConvertPicture(source, true, 100, target);
        ASSERT_EQ(outcome.kind, PictureOutcome::Kind::Converted) << outcome.why;
        // This is the long edge of the source, 200, and not of the copy, which is limited to 100.
        EXPECT_EQ(outcome.longEdge, 200u);
        const Picture made = Decode(target);
        // Orientations 5 to 8 swap the axes: the stored 200x100 is seen as 100x200 and comes out
        // at 50x100. The others come out at 100x50.
        const bool quarter = orientation >= 5;
        EXPECT_EQ(made.width, quarter ? 50u : 100u);
        EXPECT_EQ(made.height, quarter ? 100u : 50u);
        // Decode gives a zero size on failure, and At would then read from an empty buffer. The
        // size checks above have already failed the test.
        if (made.width == 0) {
            continue;
        }
        std::string quadrants;
        for (const auto& [x, y] :
             {std::pair{1, 1}, std::pair{3, 1}, std::pair{1, 3}, std::pair{3, 3}}) {
            // Samples the middle of each quadrant, away from the edges where scaling and JPEG
            // coding mix colours. For 100x50 the points are (25, 12), (75, 12), (25, 37) and (75,
            // 37).
            const Rgb c = made.At(made.width * x / 4, made.height * y / 4);
            quadrants += static_cast<char>('A' + QuadrantOf(c));
        }
        EXPECT_EQ(quadrants, seen);
        // No EXIF at all, so no viewer turns it again (and no position or serial goes along).
        const MediaInfo info = ProbeMedia(target);
        EXPECT_EQ(info.picture, PictureFormat::Jpeg);
        EXPECT_EQ(info.orientation, 0);
        EXPECT_EQ(ReadFile(target).find("Exif"), std::string::npos);
    }
}

TEST(WindowsWebReadyTest, APictureThatFitsIsCopiedAndItsThumbnailComesFromTheOneDecode) {
    TempDir dir;
    // Orientation 6 makes the stored 200x100 appear as 100x200, well within the limit of 2560. No
    // full-size copy is written, yet the thumbnail is still made; with a long edge of 40 it must
    // be 20x40, which also shows that it was turned upright.
    const std::string source = dir.Write("fits.jpg", QuadrantJpeg(6));
    const std::string thumbnail = dir / "small.jpg";
    const PictureOutcome outcome =
        ConvertPicture(source, true, 2560, dir / "unused.jpg", {}, SmallPicture{thumbnail, 40});
    EXPECT_EQ(outcome.kind, PictureOutcome::Kind::Fits) << outcome.why;
    EXPECT_TRUE(outcome.small);
    EXPECT_FALSE(test::Exists(dir / "unused.jpg"));
    const Picture small = Decode(thumbnail);
    EXPECT_EQ(small.width, 20u);
    EXPECT_EQ(small.height, 40u);
}

TEST(WindowsWebReadyTest, APictureWindowsCannotDecodeKeepsItsOriginalAndSaysWhyInOneLine) {
    using test::Be16;
    using test::Be32;
    using test::Box;
    using test::FullBox;
    const std::string zeros(16, '\0');
    // One item with ID 1, no protection, type hvc1 and an empty name.
    const std::string infe = FullBox("infe", 2, Be16(1) + Be16(0) + "hvc1" + '\0');
    // The item is tied to a size of 4032x3024. In the last byte, 0x81, the high bit marks the
    // property as essential and the rest, 1, is the index of the ispe box in ipco.
    const std::string iprp =
        Box("iprp", Box("ipco", FullBox("ispe", 0, Be32(4032) + Be32(3024))) +
                        FullBox("ipma", 0, Be32(1) + Be16(1) + std::string("\x01\x81", 2)));
    const std::string heic =
        Box("ftyp", "heic" + Be32(0) + "mif1heic") +
        FullBox("meta", 0,
                FullBox("hdlr", 0, zeros.substr(0, 4) + "pict" + zeros.substr(0, 12)) +
                    FullBox("pitm", 0, Be16(1)) + FullBox("iinf", 0, Be16(1) + infe) + iprp) +
        Box("mdat", zeros);
    TempDir dir;
    const std::string source = dir.Write("camera.heic", heic);
    // The headers are complete enough to be recognised as HEIF, while mdat holds just 16 zero
    // bytes. The failure below therefore comes from decoding and not from an unknown file type.
    ASSERT_EQ(ProbeMedia(source).picture, PictureFormat::Heif);
    const PictureOutcome outcome = ConvertPicture(source, false, 2560, dir / "out.jpg");
    EXPECT_EQ(outcome.kind, PictureOutcome::Kind::Failed);
    EXPECT_FALSE(outcome.why.empty());
    EXPECT_EQ(outcome.why.find('\n'), std::string::npos) << outcome.why;
    if (test::UnderWine()) { // Windows itself may have the codec, and then fails on the bytes
        EXPECT_EQ(outcome.why,
                  "Windows has no HEIC codec here (the HEIF Image Extensions add one)");
    }
    EXPECT_FALSE(test::Exists(dir / "out.jpg"));
}

// Runs the tests' ffmpeg.exe; whether it succeeded (the test fails when not).
bool Ffmpeg(const std::vector<std::string>& arguments) {
    // The first entry is the program's own name, as in argv. -nostdin keeps ffmpeg from waiting
    // for input, -y overwrites without asking, and -v error leaves only real errors to show in the
    // failure message.
    std::vector<std::string> all = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const auto outcome = platform::RunChild(TestFfmpeg(), all, {}, {});
    // A non-fatal check, because ASSERT_ cannot be used in a function that returns a value.
    // Callers wrap the call in ASSERT_TRUE when they cannot go on without the file.
    EXPECT_TRUE(outcome.Succeeded()) << outcome.exitStatus << ": " << outcome.errors;
    return outcome.Succeeded();
}

TEST(WindowsWebReadyTest, AnAviUnderAHostileNameBecomesH264AndAacThroughFfmpegExe) {
    NEEDS_FFMPEG();
    TempDir dir;
    // What cmd.exe or a careless quoting would read as commands, variables, escapes, options or
    // the end of an argument.
    dir.MakeFolder("My Clips & 100%PATH% ^ Zoë");
    const std::string clip = dir / "My Clips & 100%PATH% ^ Zoë/-i 'x' 写真 (1).avi";
    // MPEG-4 video and PCM sound are neither H.264 nor AAC, so both streams have to be encoded
    // anew to pass the checks below. The "file:" prefix makes ffmpeg take the rest as a plain file
    // name.
    ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=10:duration=2", "-f",
                        "lavfi", "-i", "sine=frequency=440:duration=2", "-c:v", "mpeg4", "-c:a",
                        "pcm_s16le", "-shortest", "file:" + clip}));
    const MediaInfo avi = ProbeMedia(clip);
    ASSERT_EQ(avi.container, Container::Avi);
    const std::string poster = dir / "My Clips & 100%PATH% ^ Zoë/-poster.jpg";
    const std::string target = dir / "My Clips & 100%PATH% ^ Zoë/out & q.mp4";
    double seconds = 0;
    // The limit of 160 halves 320x240 to 160x120. The callback keeps the furthest position
    // reported; in a clip of 2 seconds, more than 1.0 shows that progress arrives in seconds and
    // gets past the middle.
    const ClipOutcome outcome =
        ConvertClip(ffmpeg, {clip, Container::Avi, avi.durationMs}, 160, target, poster, {},
                    [&](double at) { seconds = std::max(seconds, at); });
    ASSERT_TRUE(outcome.converted) << outcome.why;
    EXPECT_GT(seconds, 1.0);
    const MediaInfo mp4 = ProbeMedia(target);
    EXPECT_EQ(mp4.container, Container::Mp4);
    EXPECT_EQ(mp4.video, VideoCodec::H264);
    EXPECT_EQ(mp4.audio, AudioCodec::Aac);
    EXPECT_EQ(mp4.width, 160u);
    EXPECT_EQ(mp4.height, 120u);
    const MediaInfo first = ProbeMedia(poster);
    EXPECT_EQ(first.picture, PictureFormat::Jpeg);
    EXPECT_EQ(first.width, 160u);
}

TEST(WindowsWebReadyTest, WhatFfmpegExeSaysOfABrokenClipIsTheReason) {
    NEEDS_FFMPEG();
    TempDir dir;
    const std::string clip = dir.Write("broken.avi", "RIFF....AVI LIST not a clip at all");
    // The text begins like an AVI but holds no streams, and its length is passed as 0. The outcome
    // has to be a failure with `stopped` false, as nobody asked for a stop.
    const ClipOutcome outcome =
        ConvertClip(ffmpeg, {clip, Container::Avi, 0}, 160, dir / "out.mp4", dir / "p.jpg", {});
    EXPECT_FALSE(outcome.converted);
    EXPECT_FALSE(outcome.stopped);
    EXPECT_TRUE(outcome.why.starts_with("ffmpeg failed (exit status ")) << outcome.why;
    EXPECT_GT(outcome.why.size(), std::string("ffmpeg failed (exit status 1): ").size());
}

// The ffmpeg.exe processes this one started.
std::size_t FfmpegChildren() {
    std::size_t children = 0;
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        // The failure is recorded because a bare 0 would look like "no children left", which is
        // just what the stop test hopes to see.
        ADD_FAILURE() << "no list of processes";
        return 0;
    }
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
         more = ::Process32NextW(snapshot, &entry)) {
        // Matching the parent leaves out copies of ffmpeg.exe that other programs run at the same
        // time. szExeFile is the bare file name, compared without regard to case.
        if (entry.th32ParentProcessID == ::GetCurrentProcessId() &&
            _wcsicmp(entry.szExeFile, L"ffmpeg.exe") == 0) {
            ++children;
        }
    }
    ::CloseHandle(snapshot);
    return children;
}

TEST(WindowsWebReadyTest, AStopDuringAConversionLeavesNoChildAndNoPartialFile) {
    NEEDS_FFMPEG();
    // Unlike ConvertClip, BuildRun is not handed a path to ffmpeg here, so the test depends on the
    // changed PATH.
    ASSERT_TRUE(kOnPath);
    TempDir dir;
    dir.MakeFolder("src");
    // Long enough that it is still converting when the stop comes: the stop is asked for as
    // soon as ffmpeg has begun writing.
    ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=90", "-c:v",
                        "mpeg4", "-q:v", "20", "file:" + (dir / "src/long.avi")}));
    test::FakeSettings settings;
    test::RecordingLog log;
    test::ScriptedYield yield;
    test::PinnedRandom random{test::PinnedRandom::Mode::Lower};
    FileTools files{random};
    settings.Set(TextField::Text1, dir / "src");
    settings.Set(TextField::Text2, dir / "out");
    settings.Set(CheckBox::chkWebReady, 1);
    // The clip is 320x240, far below this limit, so it is converted for its format and not for its
    // size.
    settings.Set(TextField::txtMaxSize, "2560");
    bool sawChild = false;
    bool sawPartial = false;
    // The run calls this as it goes: true lets it continue, false asks it to stop. Until a
    // conversion is under way there is nothing to look for.
    yield.onProgress = [&](const RunProgress& progress) {
        if (progress.converting == 0) {
            return true;
        }
        // Both flags stay set once true, so the child and the partial file may be noticed in
        // different calls. The || also spares further process snapshots after the first hit.
        sawChild = sawChild || FfmpegChildren() > 0;
        for (const auto& name : ListFolder(dir / "out/web-ready")) {
            // A file can vanish between the listing and this look, hence the test of `look`. An
            // empty file does not count: ffmpeg must have written something. The two names left
            // out may lawfully remain in the folder after a stop.
            const auto look = platform::LookOf(dir / ("out/web-ready/" + name));
            if (look && look->size > 0 && name != ".vistrelle-web-ready" && name != "thumbnails") {
                sawPartial = true;
            }
        }
        return !(sawChild && sawPartial);
    };
    const RunResult result =
        BuildRun(settings, log, yield, files, PageFormat::Today, WebReadySettings{}).Run();
    // The two flags prove that the stop came in the middle of a conversion; without them the
    // checks for leftovers could pass with nothing ever started.
    EXPECT_FALSE(result.completed);
    EXPECT_TRUE(sawChild);
    EXPECT_TRUE(sawPartial);
    // Counted right after Run returns, so the run must have ended its ffmpeg before coming back,
    // not some time later.
    EXPECT_EQ(FfmpegChildren(), 0u);
    for (const auto& name : ListFolder(dir / "out/web-ready")) {
        EXPECT_TRUE(name == ".vistrelle-web-ready" || name == "thumbnails") << name;
    }
    // A stopped run must not leave a page behind either.
    EXPECT_FALSE(test::Exists(dir / "out/show0.html"));
}

} // namespace
} // namespace vistrelle
