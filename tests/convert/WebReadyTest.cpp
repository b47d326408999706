// Web-ready copies made from small real files that libvips' and ffmpeg's own tools make here.

#include "convert/ClipConverter.h"
#include "convert/PictureConverter.h"
#include "platform/ChildProcess.h"
#include "slideshow/BuildRun.h"
#include "support/FakeHost.h"
#include "support/TempDir.h"
#include "util/Failure.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace vistrelle {
namespace {

using test::Exists;
using test::ListFolder;
using test::ReadFile;
using test::TempDir;

// Runs a tool of the machine; its standard output, or nothing when it failed (and the test
// fails, unless `mayFail`).
std::optional<std::string> Tool(const std::vector<std::string>& arguments, bool mayFail = false) {
    const auto program = platform::FindProgram(arguments.front());
    if (!program) {
        ADD_FAILURE() << arguments.front() << " is missing";
        return std::nullopt;
    }
    std::string out;
    const auto outcome = platform::RunChild(
        *program, arguments, [&](std::string_view line) { out += std::string(line) + "\n"; }, {});
    if (!outcome.Succeeded()) {
        if (mayFail) {
            return std::nullopt;
        }
        ADD_FAILURE() << arguments.front() << " " << arguments.at(1) << ": " << outcome.errors;
        return std::nullopt;
    }
    return out;
}

#define NEEDS_PICTURES()                                                                           \
    if (PictureEngine().empty() || !platform::FindProgram("vips")) {                               \
        GTEST_SKIP() << "needs libvips in the build and its vips tool (Debian: libvips-dev, "      \
                        "libvips-tools)";                                                          \
    }

#define NEEDS_CLIPS()                                                                              \
    if (!ClipEngine() || !platform::FindProgram("ffprobe")) {                                      \
        GTEST_SKIP() << "needs the ffmpeg and ffprobe programs (Debian: ffmpeg)";                  \
    }

// "800x400" of a picture, as libvips reads it (orientation not applied).
std::string PictureSize(const std::string& path) {
    const auto out = Tool({"vipsheader", "-f", "width", path});
    const auto height = Tool({"vipsheader", "-f", "height", path});
    if (!out || !height) {
        return {};
    }
    return out->substr(0, out->size() - 1) + "x" + height->substr(0, height->size() - 1);
}

// One stream's fields as ffprobe gives them ("codec_name=h264").
std::map<std::string, std::string> Stream(const std::string& path, const std::string& stream) {
    std::map<std::string, std::string> fields;
    const auto out =
        Tool({"ffprobe", "-v", "error", "-select_streams", stream, "-show_entries",
              "stream=codec_name,pix_fmt,width,height", "-of", "default=nw=1", "file:" + path});
    std::size_t from = 0;
    while (out && from < out->size()) {
        const auto end = out->find('\n', from);
        const std::string line = out->substr(from, end - from);
        if (const auto equals = line.find('='); equals != std::string::npos) {
            fields[line.substr(0, equals)] = line.substr(equals + 1);
        }
        from = end + 1;
    }
    return fields;
}

// A small EXIF block: orientation 6 (turn a quarter clockwise), a GPS position and a camera
// serial, as a phone writes them.
std::string ExifBlock(std::string_view serial) {
    std::string tiff;
    const auto u16 = [&](unsigned v) {
        tiff += static_cast<char>(v & 0xff);
        tiff += static_cast<char>(v >> 8);
    };
    const auto u32 = [&](unsigned v) {
        u16(v & 0xffff);
        u16(v >> 16);
    };
    const auto entry = [&](unsigned tag, unsigned type, unsigned count, unsigned value) {
        u16(tag);
        u16(type);
        u32(count);
        u32(value);
    };
    // IFD0 at 8: 3 entries (2 + 36 + 4 bytes), ends at 50; the Exif IFD at 50 (1 entry, ends at
    // 68), the GPS IFD at 68 (2 entries, ends at 98), the serial's text at 98.
    tiff += "II";
    u16(42);
    u32(8);
    u16(3);
    entry(0x0112, 3, 1, 6);
    entry(0x8769, 4, 1, 50);
    entry(0x8825, 4, 1, 68);
    u32(0);
    u16(1);
    entry(0xA431, 2, static_cast<unsigned>(serial.size() + 1), 98);
    u32(0);
    u16(2);
    entry(0x0001, 2, 2, 'N');
    entry(0x0003, 2, 2, 'E');
    u32(0);
    tiff += serial;
    tiff += '\0';
    std::string app1 = "\xFF\xE1";
    const std::size_t length = 2 + 6 + tiff.size();
    app1 += static_cast<char>(length >> 8);
    app1 += static_cast<char>(length & 0xff);
    app1 += std::string("Exif\0\0", 6);
    return app1 + tiff;
}

struct WebReadyRun {
    TempDir dir;
    test::FakeSettings settings;
    test::RecordingLog log;
    test::ScriptedYield yield;
    test::PinnedRandom random{test::PinnedRandom::Mode::Lower};
    FileTools files{random};
    std::uint64_t memoryBudget = 0;
    std::chrono::milliseconds clipLogEvery{5000};

    WebReadyRun() {
        settings.Set(TextField::Text1, dir / "src");
        settings.Set(TextField::Text2, dir / "out");
        settings.Set(CheckBox::chkWebReady, 1);
        settings.Set(CheckBox::chkModernFormats, 1);
        dir.MakeFolder("src");
    }
    std::string src(const std::string& name) const { return dir / ("src/" + name); }
    std::string made(const std::string& name) const { return dir / ("out/web-ready/" + name); }

    RunResult Run(std::uint32_t maxSize) {
        settings.Set(TextField::txtMaxSize, std::to_string(maxSize));
        return RunAsSet();
    }
    // With txtMaxSize as it is set.
    RunResult RunAsSet() {
        log.lines.clear();
        WebReadySettings webReady;
        webReady.memoryBudget = memoryBudget;
        webReady.clipLogEvery = clipLogEvery;
        return BuildRun(settings, log, yield, files, PageFormat::Today, webReady).Run();
    }
    std::vector<std::string> Converted() const {
        std::vector<std::string> names;
        for (const auto& line : log.lines) {
            if (line.rfind("Converting ", 0) == 0) {
                names.push_back(line.substr(line.find(": ") + 2));
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // The line of the run's summary that starts with `start`; empty when there is none.
    std::string LineStarting(std::string_view start) const {
        for (const auto& line : log.lines) {
            if (line.rfind(start, 0) == 0) {
                return line;
            }
        }
        return {};
    }
    // The page of the slide whose log line names `file`.
    std::string PageOf(const std::string& file) const {
        for (const auto& line : log.lines) {
            if (line.rfind(file + " -> ", 0) == 0) {
                return ReadFile(dir / ("out/" + line.substr(file.size() + 4)));
            }
        }
        ADD_FAILURE() << "no slide of " << file;
        return {};
    }
    std::int64_t Modified(const std::string& path) const {
        const auto look = platform::LookOf(path);
        return look ? look->modified : -1;
    }
};

// An HEIC picture of the given size. Made by way of a JPEG: libvips 8.16 (Debian 13) will not
// save the multiband image that `vips black` gives as HEIC, only one in sRGB.
void MakeHeic(const std::string& path, const char* width, const char* height) {
    const std::string jpeg = path + ".jpg";
    ASSERT_TRUE(Tool({"vips", "black", jpeg, width, height, "--bands", "3"}));
    ASSERT_TRUE(Tool({"vips", "copy", jpeg, path}));
    ::unlink(jpeg.c_str());
}

void MakePictures(const WebReadyRun& run) {
    ASSERT_TRUE(Tool({"vips", "black", run.src("plain.jpg"), "800", "400", "--bands", "3"}));
    // The phone's picture: EXIF after the start of the JPEG.
    const std::string plain = ReadFile(run.src("plain.jpg"));
    run.dir.Write("src/phone.jpg",
                  plain.substr(0, 2) + ExifBlock("SERIAL-4711-XYZ") + plain.substr(2));
    ::unlink(run.src("plain.jpg").c_str());
    ASSERT_TRUE(Tool({"vips", "black", run.src("small.png"), "100", "50", "--bands", "3"}));
    MakeHeic(run.src("camera.heic"), "300", "200");
    // An HEIC picture under a name that says JPEG: the header decides.
    MakeHeic(run.src("x.heic"), "60", "40");
    ASSERT_EQ(::rename(run.src("x.heic").c_str(), run.src("disguised.jpg").c_str()), 0);
    // libvips reads options out of a file name; this one must stay a name.
    ASSERT_TRUE(Tool({"vips", "black", run.src("x.jpg"), "600", "300", "--bands", "3"}));
    ASSERT_EQ(::rename(run.src("x.jpg").c_str(), run.src("a[shrink=8].jpg").c_str()), 0);
}

TEST(WebReadyTest, PicturesAreConvertedOnlyWhereBrowsersNeedItAndLoseTheirPrivateData) {
    NEEDS_PICTURES();
    WebReadyRun run;
    MakePictures(run);
    const RunResult result = run.Run(200);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.notWebReady, 0u);
    EXPECT_EQ(run.Converted(), (std::vector<std::string>{"a[shrink=8].jpg", "camera.heic",
                                                         "disguised.jpg", "phone.jpg"}));
    EXPECT_EQ(ReadFile(run.made("disguised.jpg")).substr(0, 3), "\xFF\xD8\xFF");

    // Turned upright (orientation 6), within 200 pixels, without EXIF: no position, no serial.
    const std::string phone = ReadFile(run.made("phone.jpg"));
    EXPECT_EQ(PictureSize(run.made("phone.jpg")), "100x200");
    EXPECT_EQ(phone.find("Exif"), std::string::npos);
    EXPECT_EQ(phone.find("SERIAL-4711"), std::string::npos);
    EXPECT_EQ(PictureSize(run.made("a[shrink=8].jpg")), "200x100");
    // HEIC becomes JPEG, at its own size when that fits.
    EXPECT_EQ(ReadFile(run.made("camera.jpg")).substr(0, 3), "\xFF\xD8\xFF");
    EXPECT_EQ(PictureSize(run.made("camera.jpg")), "200x133");
    // What fits and shows is copied byte for byte.
    EXPECT_EQ(ReadFile(run.made("small.png")), ReadFile(run.src("small.png")));

    // The pages name the files relatively, so the show can move.
    EXPECT_NE(run.PageOf("camera.jpg").find("src=\"web-ready/camera.jpg\""), std::string::npos);
    EXPECT_NE(run.PageOf("a[shrink=8].jpg").find("src=\"web-ready/a[shrink=8].jpg\""),
              std::string::npos);
    for (const auto& name : ListFolder(run.dir / "out/web-ready")) {
        EXPECT_NE(name.rfind(".part-", 0), 0u) << name;
    }
}

// The size comes from the settings, as the window's field holds it: spaces around it do no
// harm, and a size mistyped is said in the log and the usual size serves.
TEST(WebReadyTest, TheMaximumSizeIsTheSettingsAndAMistypedOneIsSaid) {
    NEEDS_PICTURES();
    WebReadyRun run;
    MakePictures(run);
    run.settings.Set(TextField::txtMaxSize, " 200 ");
    ASSERT_TRUE(run.RunAsSet().completed);
    EXPECT_EQ(PictureSize(run.made("phone.jpg")), "100x200");
    for (const auto& line : run.log.lines) {
        EXPECT_NE(line.rfind("The maximum size", 0), 0u) << line;
    }
    for (const char* typed : {"2OO", "15"}) {
        run.settings.Set(TextField::txtMaxSize, typed);
        ASSERT_TRUE(run.RunAsSet().completed);
        EXPECT_EQ(std::count(run.log.lines.begin(), run.log.lines.end(),
                             "The maximum size must be a number of pixels from 16 to 65535, "
                             "not \"" +
                                 std::string(typed) +
                                 "\": web-ready files are made at most 2560 pixels."),
                  1)
            << typed;
        // At the usual size it fits as it is (800 by 400), so it is not made smaller.
        EXPECT_EQ(PictureSize(run.made("phone.jpg")), "800x400") << typed;
    }
}

TEST(WebReadyTest, WithAnOverviewEveryPictureGetsAThumbnailFromTheSameDecode) {
    NEEDS_PICTURES();
    WebReadyRun run;
    MakePictures(run);
    run.settings.Set(CheckBox::chkOverview, 1);
    ASSERT_TRUE(run.Run(2560).completed);
    // Converted (HEIC) or copied as it is (the small PNG), each has its small copy.
    EXPECT_EQ(PictureSize(run.made("thumbnails/phone.jpg.jpg")), "160x320");
    EXPECT_EQ(PictureSize(run.made("thumbnails/camera.jpg.jpg")), "300x200");
    EXPECT_EQ(PictureSize(run.made("thumbnails/small.png.jpg")), "100x50");
    EXPECT_EQ(ReadFile(run.made("small.png")), ReadFile(run.src("small.png")));
    const std::string overview = ReadFile(run.dir / "out/index.html");
    EXPECT_NE(overview.find("src=\"web-ready/thumbnails/camera.jpg.jpg\""), std::string::npos)
        << overview;

    // A re-run with the overview reuses them; one without it needs none.
    ASSERT_TRUE(run.Run(2560).completed);
    EXPECT_TRUE(run.Converted().empty());
    run.settings.Set(CheckBox::chkOverview, 0);
    ASSERT_TRUE(run.Run(2560).completed);
    EXPECT_TRUE(run.Converted().empty());
}

TEST(WebReadyTest, UnderABudgetSmallerThanAnyPictureEachStillConvertsAlone) {
    NEEDS_PICTURES();
    WebReadyRun run;
    MakePictures(run);
    run.settings.Set(CheckBox::chkOverview, 1);
    run.memoryBudget = 1;
    const RunResult result = run.Run(200);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.notWebReady, 0u);
    EXPECT_EQ(run.Converted(), (std::vector<std::string>{"a[shrink=8].jpg", "camera.heic",
                                                         "disguised.jpg", "phone.jpg"}));
    EXPECT_EQ(PictureSize(run.made("phone.jpg")), "100x200");
    EXPECT_EQ(PictureSize(run.made("camera.jpg")), "200x133");
    // The copied picture's decode for its small copy went through the budget too.
    EXPECT_EQ(ReadFile(run.made("small.png")), ReadFile(run.src("small.png")));
    EXPECT_EQ(PictureSize(run.made("thumbnails/small.png.jpg")), "100x50");
}

TEST(WebReadyTest, AFileThatCannotBeConvertedFailsOnlyItsOwnSlide) {
    NEEDS_PICTURES();
    WebReadyRun run;
    ASSERT_TRUE(Tool({"vips", "black", run.src("big.jpg"), "3000", "2000", "--bands", "3"}));
    const std::string big = ReadFile(run.src("big.jpg"));
    run.dir.Write("src/cut.jpg", big.substr(0, 400));        // the end missing
    run.dir.Write("src/noise.heic", std::string(5000, 'Z')); // not a picture at all
    run.dir.Write("src/empty.heic", "");
    const RunResult result = run.Run(500);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.notWebReady, 3u);
    for (const char* name : {"cut.jpg", "noise.heic", "empty.heic"}) {
        const auto line = std::find_if(run.log.lines.begin(), run.log.lines.end(), [&](auto& l) {
            return l.rfind(std::string(name) + " could not be made web-ready (", 0) == 0;
        });
        EXPECT_NE(line, run.log.lines.end()) << name;
        // The slide keeps the original, by its full path.
        EXPECT_NE(run.PageOf(name).find("src=\"" + run.src(name) + "\""), std::string::npos)
            << name;
    }
    EXPECT_EQ(PictureSize(run.made("big.jpg")), "500x333");
    EXPECT_TRUE(Exists(run.dir / "out/show4.html")); // the closing page
}

// The colour of a pixel of a picture ("0 0 255"), as libvips reads it.
std::vector<int> Pixel(const std::string& path, int x, int y) {
    std::vector<int> bands;
    const auto out = Tool({"vips", "getpoint", path, std::to_string(x), std::to_string(y)});
    std::size_t from = 0;
    while (out && from < out->size()) {
        std::size_t used = 0;
        try {
            bands.push_back(std::stoi(out->substr(from), &used));
        } catch (const std::logic_error&) {
            break;
        }
        from += used;
    }
    return bands;
}

// Most camera JPEGs and every PNG or GIF carry no colour profile: the browsers take them as
// sRGB, and so must the conversion, or pure colours shift.
TEST(WebReadyTest, APictureWithoutAColourProfileKeepsItsColours) {
    NEEDS_PICTURES();
    WebReadyRun run;
    // Three bands of pure red, green and blue across a 600 by 300 picture, as 8-bit sRGB.
    const std::string black = run.dir / "black.v";
    ASSERT_TRUE(Tool({"vips", "black", black, "200", "300", "--bands", "3"}));
    const std::vector<std::vector<int>> colours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    std::vector<std::string> parts;
    for (std::size_t k = 0; k < colours.size(); ++k) {
        const std::string part = run.dir / ("part" + std::to_string(k) + ".v");
        const auto& c = colours[k];
        ASSERT_TRUE(
            Tool({"vips", "linear", black, part, "1 1 1",
                  std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]),
                  "--uchar"}));
        parts.push_back(part);
    }
    const std::string joined = run.dir / "joined.v";
    ASSERT_TRUE(Tool({"vips", "arrayjoin", parts[0] + " " + parts[1] + " " + parts[2], joined}));
    ASSERT_TRUE(Tool({"vips", "copy", joined, run.src("bands.png")}));
    ASSERT_EQ(Tool({"vipsheader", "-f", "icc-profile-data", run.src("bands.png")}, true),
              std::nullopt); // no profile of its own
    ASSERT_TRUE(run.Run(300).completed);
    ASSERT_EQ(PictureSize(run.made("bands.jpg")), "300x150");
    for (std::size_t k = 0; k < colours.size(); ++k) {
        const auto made = Pixel(run.made("bands.jpg"), static_cast<int>(k * 100 + 50), 75);
        ASSERT_EQ(made.size(), 3u);
        for (std::size_t band = 0; band < 3; ++band) {
            // What JPEG's own rounding moves, and no more.
            EXPECT_LE(std::abs(made[band] - colours[k][band]), 4)
                << "colour " << k << " band " << band << ": " << made[band];
        }
    }
}

// A picture cut short becomes no copy grey from where its data ends: its slide shows the
// original, and the reason is what libvips said of that very file, though many workers meet
// damaged files at once and libvips keeps one error text for them all.
TEST(WebReadyTest, ACutShortPictureFailsItsSlideWithItsOwnReason) {
    NEEDS_PICTURES();
    WebReadyRun run;
    const std::string noise = run.dir / "noise.v";
    ASSERT_TRUE(Tool({"vips", "gaussnoise", noise, "600", "400", "--mean", "128"}));
    const std::string bytes = run.dir / "noise8.v";
    ASSERT_TRUE(Tool({"vips", "cast", noise, bytes, "uchar"}));
    const std::string colour = run.dir / "colour.v";
    ASSERT_TRUE(Tool({"vips", "colourspace", bytes, colour, "srgb"}));
    ASSERT_TRUE(Tool({"vips", "copy", colour, run.dir / "noise.jpg"}));
    ASSERT_TRUE(Tool({"vips", "copy", colour, run.dir / "noise.png"}));
    // A grey picture too: it has no colour to take as sRGB, and converts all the same.
    ASSERT_TRUE(Tool({"vips", "copy", bytes, run.src("grey.jpg")}));
    const std::string jpeg = ReadFile(run.dir / "noise.jpg");
    const std::string png = ReadFile(run.dir / "noise.png");
    // The kinds side by side, so that a reason taken from a neighbour shows.
    constexpr int kEach = 10;
    for (int k = 0; k < kEach; ++k) {
        const std::string n = std::to_string(k);
        run.dir.Write("src/cut" + n + ".jpg", jpeg.substr(0, jpeg.size() / 3));
        run.dir.Write("src/cut" + n + ".png", png.substr(0, png.size() / 3));
        run.dir.Write("src/whole" + n + ".jpg", jpeg);
    }
    const RunResult result = run.Run(200);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.notWebReady, 2u * kEach);
    EXPECT_EQ(PictureSize(run.made("grey.jpg")), "200x133");
    for (int k = 0; k < kEach; ++k) {
        const std::string n = std::to_string(k);
        EXPECT_EQ(PictureSize(run.made("whole" + n + ".jpg")), "200x133");
        for (const auto& [name, own, other] : {std::tuple<std::string, std::string, std::string>{
                                                   "cut" + n + ".jpg", "VipsJpeg", "png"},
                                               {"cut" + n + ".png", "png", "Jpeg"}}) {
            const std::string line = run.LineStarting(name + " could not be made web-ready (");
            EXPECT_NE(line.find(own), std::string::npos) << line;
            EXPECT_EQ(line.find(other), std::string::npos) << line;
            EXPECT_FALSE(Exists(run.made(name.substr(0, name.size() - 4) + ".jpg"))) << name;
            EXPECT_NE(run.PageOf(name).find("src=\"" + run.src(name) + "\""), std::string::npos)
                << name;
        }
    }
}

TEST(WebReadyTest, ARerunConvertsNothingAndAChangedSizeRedoesOnlyWhatItChanges) {
    NEEDS_PICTURES();
    WebReadyRun run;
    MakePictures(run);
    ASSERT_TRUE(run.Run(400).completed);
    const std::int64_t phone = run.Modified(run.made("phone.jpg"));
    const std::int64_t small = run.Modified(run.made("small.png"));
    const std::int64_t camera = run.Modified(run.made("camera.jpg"));

    ASSERT_TRUE(run.Run(400).completed);
    EXPECT_TRUE(run.Converted().empty());
    EXPECT_EQ(run.Modified(run.made("phone.jpg")), phone);
    EXPECT_EQ(run.Modified(run.made("small.png")), small);
    EXPECT_EQ(run.Modified(run.made("camera.jpg")), camera);

    // 350 pixels: the HEIC (300 wide) comes out the same, the small PNG still fits.
    ASSERT_TRUE(run.Run(350).completed);
    EXPECT_EQ(run.Converted(), (std::vector<std::string>{"a[shrink=8].jpg", "phone.jpg"}));
    EXPECT_EQ(PictureSize(run.made("phone.jpg")), "175x350");
    EXPECT_EQ(run.Modified(run.made("small.png")), small);
    EXPECT_EQ(run.Modified(run.made("camera.jpg")), camera);

    // A changed source is made again; so is one whose made file was changed since.
    ASSERT_TRUE(Tool({"vips", "black", run.src("small.png"), "120", "60", "--bands", "3"}));
    run.dir.Write("out/web-ready/camera.jpg", "changed by hand");
    ASSERT_TRUE(run.Run(350).completed);
    EXPECT_EQ(run.Converted(), (std::vector<std::string>{"camera.heic"}));
    EXPECT_EQ(ReadFile(run.made("small.png")), ReadFile(run.src("small.png")));
    EXPECT_EQ(PictureSize(run.made("camera.jpg")), "300x200");
}

TEST(WebReadyTest, ClipsThatDoNotPlayBecomeH264WithAPosterAndTheOthersAreCopied) {
    NEEDS_CLIPS();
    WebReadyRun run;
    const std::vector<std::string> source = {
        "ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=10:duration=0.5"};
    auto with = [&](std::vector<std::string> rest) {
        auto all = source;
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    };
    // A name that ffmpeg would read as an option or a protocol if it were not told otherwise.
    ASSERT_TRUE(Tool(with({"-f", "lavfi", "-i", "sine=duration=0.5", "-c:v", "mpeg4", "-c:a",
                           "pcm_s16le", "-shortest", "file:" + run.src("-odd:name.avi")})));
    // HEVC turned by the container's display matrix, as phones record: ffmpeg 6 and later say
    // so with -display_rotation, earlier ones with a "rotate" tag.
    const std::string upright = run.dir / "upright.mov";
    ASSERT_TRUE(Tool(with({"-c:v", "libx265", "-x265-params", "log-level=error", "-tag:v", "hvc1",
                           "file:" + upright})));
    if (!Tool({"ffmpeg", "-v", "error", "-display_rotation", "90", "-i", "file:" + upright, "-c",
               "copy", "file:" + run.src("turned.mov")},
              true)) {
        ASSERT_TRUE(Tool({"ffmpeg", "-v", "error", "-i", "file:" + upright, "-c", "copy",
                          "-metadata:s:v:0", "rotate=90", "file:" + run.src("turned.mov")}));
    }
    ASSERT_TRUE(
        Tool(with({"-c:v", "libx264", "-pix_fmt", "yuv420p", "file:" + run.src("plays.mp4")})));
    // Decided by the header, not the name: an H.264 .mov plays as it is.
    ASSERT_TRUE(
        Tool(with({"-c:v", "libx264", "-pix_fmt", "yuv420p", "file:" + run.src("plays.mov")})));
    const RunResult result = run.Run(2560);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.notWebReady, 0u);
    EXPECT_EQ(run.Converted(), (std::vector<std::string>{"-odd:name.avi", "turned.mov"}));

    const auto video = Stream(run.made("-odd:name.mp4"), "v:0");
    EXPECT_EQ(video.at("codec_name"), "h264");
    EXPECT_EQ(video.at("pix_fmt"), "yuv420p");
    EXPECT_EQ(Stream(run.made("-odd:name.mp4"), "a:0").at("codec_name"), "aac");
    EXPECT_EQ(PictureSize(run.made("-odd:name.poster.jpg")), "320x240");
    // Upright, as the player showed it.
    const auto turned = Stream(run.made("turned.mp4"), "v:0");
    EXPECT_EQ(turned.at("width") + "x" + turned.at("height"), "240x320");
    EXPECT_EQ(ReadFile(run.made("plays.mp4")), ReadFile(run.src("plays.mp4")));
    EXPECT_EQ(ReadFile(run.made("plays.mov")), ReadFile(run.src("plays.mov")));
    EXPECT_NE(run.PageOf("-odd:name.mp4").find("src=\"web-ready/-odd:name.mp4\""),
              std::string::npos);

    ASSERT_TRUE(run.Run(2560).completed);
    EXPECT_TRUE(run.Converted().empty());
    // Every clip is 320 pixels on its longer edge: a size they all fit converts nothing, a
    // smaller one redoes the converted clips and still copies the others as they are.
    ASSERT_TRUE(run.Run(1000).completed);
    EXPECT_TRUE(run.Converted().empty());
    ASSERT_TRUE(run.Run(200).completed);
    EXPECT_EQ(run.Converted(), (std::vector<std::string>{"-odd:name.avi", "turned.mov"}));
    EXPECT_EQ(Stream(run.made("turned.mp4"), "v:0").at("height"), "200");
    EXPECT_EQ(ReadFile(run.made("plays.mp4")), ReadFile(run.src("plays.mp4")));
}

// A phone's HDR clip (HLG or PQ, BT.2020), as MOV and MP4: made ordinary BT.709 video,
// said so, and its poster keeps the colour. Merely cut to 8 bits, pure red came out pink-grey.
TEST(WebReadyTest, AnHdrClipIsToneMappedToOrdinaryVideoAndSaysSo) {
    NEEDS_CLIPS();
    NEEDS_PICTURES(); // to read the poster's colour
    WebReadyRun run;
    for (const auto& [name, transfer] :
         {std::pair<std::string, std::string>{"hlg.mov", "arib-std-b67"},
          {"pq.mp4", "smpte2084"}}) {
        // Pure BT.709 red, coded as HDR: its green and blue are well above zero there.
        ASSERT_TRUE(Tool({"ffmpeg",
                          "-v",
                          "error",
                          "-f",
                          "lavfi",
                          "-i",
                          "color=c=red:size=160x120:rate=10:duration=0.3",
                          "-vf",
                          "zscale=tin=bt709:min=bt709:pin=bt709:t=" + transfer +
                              ":p=bt2020:m=bt2020nc,format=yuv420p10le",
                          "-c:v",
                          "libx265",
                          "-x265-params",
                          "log-level=error",
                          "-color_primaries",
                          "bt2020",
                          "-color_trc",
                          transfer,
                          "-colorspace",
                          "bt2020nc",
                          "-tag:v",
                          "hvc1",
                          "file:" + run.src(name)}));
    }
    const RunResult result = run.Run(2560);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(run.Converted(), (std::vector<std::string>{"hlg.mov", "pq.mp4"}));
    for (const char* stem : {"hlg", "pq"}) {
        const std::string clip = run.made(std::string(stem) + ".mp4");
        EXPECT_EQ(Stream(clip, "v:0").at("pix_fmt"), "yuv420p") << stem;
        EXPECT_EQ(
            Tool({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                  "stream=color_primaries,color_transfer", "-of", "default=nw=1", "file:" + clip}),
            "color_transfer=bt709\ncolor_primaries=bt709\n")
            << stem;
        const auto red = Pixel(run.made(std::string(stem) + ".poster.jpg"), 80, 60);
        ASSERT_EQ(red.size(), 3u) << stem;
        EXPECT_GT(red[0], 100) << stem;
        EXPECT_LT(red[1], red[0] / 4) << stem << ": " << red[0] << " " << red[1] << " " << red[2];
        EXPECT_LT(red[2], red[0] / 4) << stem << ": " << red[0] << " " << red[1] << " " << red[2];
    }
}

// What phones (3GP) and camcorders (AVCHD's MTS and M2TS) record is searched in a web-ready run
// and converted; without one, the summary says what would take it in, and counts the cameras'
// RAW pictures, which no run shows.
TEST(WebReadyTest, PhoneAndCamcorderClipsAreSearchedAndConvertedAndRawIsCounted) {
    NEEDS_CLIPS();
    WebReadyRun run;
    const std::vector<std::string> source = {
        "ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=176x144:rate=10:duration=0.3"};
    for (const auto& [name, codec] : {std::pair<std::string, std::string>{"phone.3gp", "h263"},
                                      {"camera.mts", "mpeg2video"},
                                      {"camera2.m2ts", "mpeg2video"}}) {
        auto arguments = source;
        arguments.insert(arguments.end(), {"-c:v", codec, "file:" + run.src(name)});
        ASSERT_TRUE(Tool(arguments));
    }
    run.dir.Write("src/IMG_0001.DNG", "II*\0");
    run.dir.Write("src/DSC_0002.nef", "II*\0");
    run.settings.Set(CheckBox::chkWebReady, 0);
    ASSERT_TRUE(run.Run(2560).completed);
    const auto summary = std::find_if(run.log.lines.begin(), run.log.lines.end(), [](auto& line) {
        return line.find("not searched") != std::string::npos;
    });
    ASSERT_NE(summary, run.log.lines.end());
    EXPECT_EQ(*summary, "2 RAW pictures are not searched. 3 clips are not searched: 1 3GP, 1 M2TS, "
                        "1 MTS. Make it web-ready (--web-ready) searches 3GP, MTS and M2TS.");

    run.settings.Set(CheckBox::chkWebReady, 1);
    const RunResult result = run.Run(2560);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.notWebReady, 0u);
    EXPECT_EQ(run.Converted(),
              (std::vector<std::string>{"camera.mts", "camera2.m2ts", "phone.3gp"}));
    for (const char* made : {"phone.mp4", "camera.mp4", "camera2.mp4"}) {
        EXPECT_EQ(Stream(run.made(made), "v:0").at("codec_name"), "h264") << made;
    }
}

TEST(WebReadyTest, AFileInTheWebReadyFolderThatNoRunMadeIsNeverWrittenOver) {
    NEEDS_PICTURES();
    WebReadyRun run;
    ASSERT_TRUE(Tool({"vips", "black", run.src("small.png"), "100", "50", "--bands", "3"}));
    MakeHeic(run.src("camera.heic"), "300", "200");
    // The person's own files, under the names the copy and the conversion would take.
    run.dir.Write("out/web-ready/small.png", "mine");
    run.dir.Write("out/web-ready/camera.jpg", "mine too");
    const auto before = platform::LookOf(run.made("small.png"));
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(run.Run(2560).completed);
        EXPECT_EQ(ReadFile(run.made("small.png")), "mine");
        EXPECT_EQ(ReadFile(run.made("camera.jpg")), "mine too");
        EXPECT_EQ(platform::LookOf(run.made("small.png")), before);
        EXPECT_EQ(ReadFile(run.made("small (2).png")), ReadFile(run.src("small.png")));
        EXPECT_EQ(PictureSize(run.made("camera (2).jpg")), "300x200");
        EXPECT_NE(run.PageOf("camera (2).jpg").find("src=\"web-ready/camera (2).jpg\""),
                  std::string::npos);
    }
    // The second run made nothing again.
    EXPECT_TRUE(run.Converted().empty());
}

TEST(WebReadyTest, AWebReadyFolderThatIsALinkOrHoldsTheSourceIsRefused) {
    WebReadyRun run;
    run.dir.Write("src/holiday.jpg", "the person's picture");
    // The source is the output folder's web-ready folder.
    run.dir.Write("show/web-ready/holiday.jpg", "the person's picture");
    run.settings.Set(TextField::Text1, run.dir / "show/web-ready");
    run.settings.Set(TextField::Text2, run.dir / "show");
    try {
        run.Run(2560);
        ADD_FAILURE() << "a run whose source lies in its web-ready folder went ahead";
    } catch (const Failure& failure) {
        EXPECT_NE(failure.description().find("web-ready folder"), std::string::npos)
            << failure.description();
    }
    EXPECT_EQ(ListFolder(run.dir / "show/web-ready"), (std::vector<std::string>{"holiday.jpg"}));
    EXPECT_FALSE(Exists(run.dir / "show/show0.html"));

    // The web-ready folder is a link to the source folder.
    ASSERT_EQ(::mkdir((run.dir / "linked").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(run.src("").c_str(), (run.dir / "linked/web-ready").c_str()), 0);
    run.settings.Set(TextField::Text1, run.dir / "src");
    run.settings.Set(TextField::Text2, run.dir / "linked");
    try {
        run.Run(2560);
        ADD_FAILURE() << "a run whose web-ready folder is a link went ahead";
    } catch (const Failure& failure) {
        EXPECT_NE(failure.description().find("is a link"), std::string::npos)
            << failure.description();
    }
    EXPECT_EQ(ListFolder(run.dir / "src"), (std::vector<std::string>{"holiday.jpg"}));
}

TEST(WebReadyTest, ASourceThatHoldsTheOutputFolderTakesNoneOfItsCopiesAsSlides) {
    NEEDS_PICTURES();
    WebReadyRun run;
    ASSERT_TRUE(Tool({"vips", "black", run.src("small.png"), "100", "50", "--bands", "3"}));
    MakeHeic(run.src("camera.heic"), "300", "200");
    run.settings.Set(TextField::Text2, run.dir / "src");
    run.settings.Set(CheckBox::chkSubdirs, 1);
    run.settings.Set(CheckBox::chkOverview, 1); // thumbnails too
    const auto slides = [&] {
        return std::count_if(run.log.lines.begin(), run.log.lines.end(), [](const auto& line) {
            return line.find(" -> show") != std::string::npos;
        });
    };
    ASSERT_TRUE(run.Run(2560).completed);
    EXPECT_EQ(slides(), 2);
    ASSERT_TRUE(run.Run(2560).completed);
    EXPECT_EQ(slides(), 2);
    EXPECT_NE(run.LineStarting("The web-ready folder "), "");
    EXPECT_EQ(ListFolder(run.src("web-ready")),
              (std::vector<std::string>{".vistrelle-web-ready", "camera.jpg", "small.png",
                                        "thumbnails"}));
}

TEST(WebReadyTest, TheRecordIsOnDiskBeforeDone) {
    NEEDS_PICTURES();
    WebReadyRun run;
    MakeHeic(run.src("camera.heic"), "300", "200");
    // What the record holds when "DONE!" is said: a power cut then loses nothing.
    struct Watching : test::RecordingLog {
        std::string path;
        std::string recordAtDone;
        void Insert(const std::string& line) override {
            if (line == "DONE!") {
                recordAtDone = ReadFile(path);
            }
            RecordingLog::Insert(line);
        }
    };
    Watching log;
    log.path = run.made(".vistrelle-web-ready");
    WebReadySettings webReady;
    ASSERT_TRUE(BuildRun(run.settings, log, run.yield, run.files, PageFormat::Today, webReady)
                    .Run()
                    .completed);
    EXPECT_NE(log.recordAtDone.find("camera.jpg"), std::string::npos) << log.recordAtDone;
}

TEST(WebReadyTest, APlaylistDressedAsAClipFailsItsSlideAndPullsInNothing) {
    NEEDS_CLIPS();
    WebReadyRun run;
    const std::string secret = run.dir / "secret.avi";
    ASSERT_TRUE(
        Tool({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
              "testsrc=size=160x120:rate=10:duration=0.3", "-c:v", "mpeg4", "file:" + secret}));
    run.dir.Write("src/h3.avi", "#EXTM3U\n#EXTINF:1,\n../secret.avi\n#EXT-X-ENDLIST\n");
    run.dir.Write("src/url.avi", "#EXTM3U\n#EXTINF:1,\nfile://" + secret + "\n");
    // A live playlist, with no end: ffmpeg would wait for its next part for ever.
    run.dir.Write("src/live.avi", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\nnext.ts\n");
    run.dir.Write("src/list.avi", "\xEF\xBB\xBF"
                                  "ffconcat version 1.0\nfile '../secret.avi'\n");
    const RunResult result = run.Run(2560);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.notWebReady, 4u);
    for (const char* name : {"h3", "url", "live", "list"}) {
        EXPECT_EQ(run.LineStarting(std::string(name) + ".avi could not be made web-ready"),
                  std::string(name) +
                      ".avi could not be made web-ready (it is a playlist, not a clip); its "
                      "slide shows the original");
        EXPECT_FALSE(Exists(run.made(std::string(name) + ".mp4"))) << name;
    }
}

TEST(WebReadyTest, AfterTheRunTheSummaryTellsOnlyOfWhatStillWillNotPlay) {
    NEEDS_CLIPS();
    WebReadyRun run;
    ASSERT_TRUE(Tool({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                      "testsrc=size=160x120:rate=10:duration=0.3", "-c:v", "mpeg4",
                      "file:" + run.src("part2.avi")}));
    run.dir.Write("src/broken.avi", "not a clip, and ffmpeg cannot make one of it");
    // Date order reads every header ahead: the summary still waits for what was made.
    run.settings.Set(CheckBox::chkDateOrder, 1);
    const RunResult result = run.Run(2560);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.notWebReady, 1u);
    EXPECT_EQ(run.LineStarting("1 clip will not play"),
              "1 clip will not play in Chromium or Firefox: 1 AVI (unknown).");
    EXPECT_EQ(run.LineStarting("2 clips"), "");
}

TEST(WebReadyTest, ALongClipTellsHowFarItHasGotAndCountsOnlyOnceDone) {
    NEEDS_CLIPS();
    WebReadyRun run;
    run.clipLogEvery = std::chrono::milliseconds(0);
    // Long enough that ffmpeg tells of its progress before it is done, on a fast machine too.
    ASSERT_TRUE(Tool({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                      "testsrc=size=640x480:rate=25:duration=90", "-c:v", "mpeg4", "-q:v", "20",
                      "file:" + run.src("long.avi")}));
    std::vector<int> percents;
    run.yield.onProgress = [&](const RunProgress& progress) {
        if (progress.convertCount == 0) {
            return true;
        }
        EXPECT_EQ(progress.convertCount, 1u);
        EXPECT_EQ(progress.converted, 0u); // the clip is not done
        if (progress.clipPercent >= 0 &&
            (percents.empty() || percents.back() != progress.clipPercent)) {
            percents.push_back(progress.clipPercent);
        }
        // Stopped once the log has told of the clip's progress.
        return run.LineStarting("long.avi: ").empty();
    };
    EXPECT_FALSE(run.Run(2560).completed);
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_LT(percents.back(), 100);
    const std::string told = run.LineStarting("long.avi: ");
    EXPECT_TRUE(told.ends_with("% converted")) << told;
    // A conversion that was begun and not finished is not counted.
    EXPECT_EQ(run.LineStarting("Converting "), "");
}

// The processes whose parent is this one.
std::vector<int> Children() {
    std::vector<int> children;
    for (const auto& name : ListFolder("/proc")) {
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat("/proc/" + name + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        char state = 0;
        int parent = 0;
        if (close != std::string::npos &&
            std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) == 2 &&
            parent == ::getpid()) {
            children.push_back(std::stoi(name));
        }
    }
    return children;
}

TEST(WebReadyTest, AStopInTheMiddleEndsTheConversionAndLeavesNothingPartial) {
    NEEDS_CLIPS();
    WebReadyRun run;
    // Long enough that it is still converting when the stop comes, on a fast machine too: the
    // stop is asked for as soon as ffmpeg has begun writing, a tenth of a second later at most.
    ASSERT_TRUE(Tool({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                      "testsrc=size=640x480:rate=25:duration=90", "-c:v", "mpeg4", "-q:v", "20",
                      "file:" + run.src("long.avi")}));
    bool sawChild = false;
    bool sawPartial = false;
    run.yield.onProgress = [&](const RunProgress& progress) {
        if (progress.converting == 0) {
            return true;
        }
        sawChild = sawChild || !Children().empty();
        for (const auto& name : ListFolder(run.dir / "out/web-ready")) {
            std::error_code error;
            const std::string path = run.made(name);
            if (std::filesystem::is_regular_file(path, error) &&
                std::filesystem::file_size(path, error) > 0 && name != ".vistrelle-web-ready") {
                sawPartial = true;
            }
        }
        return !(sawChild && sawPartial);
    };
    const RunResult result = run.Run(2560);
    EXPECT_FALSE(result.completed);
    EXPECT_TRUE(sawChild);
    EXPECT_TRUE(sawPartial);
    EXPECT_TRUE(Children().empty());
    // Nothing of the clip under any name, and no page: the stop came before the first slide.
    for (const auto& name : ListFolder(run.dir / "out/web-ready")) {
        EXPECT_TRUE(name == ".vistrelle-web-ready" || name == "thumbnails") << name;
    }
    EXPECT_TRUE(ListFolder(run.dir / "out/web-ready/thumbnails").empty());
    EXPECT_FALSE(Exists(run.dir / "out/show0.html"));
}

} // namespace
} // namespace vistrelle
