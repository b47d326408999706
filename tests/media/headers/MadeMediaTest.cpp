// The media check over real files, made here by ffmpeg and vips as cameras, phones and
// converters make them.
#include "MadeMedia.h"

#include "HeaderBytes.h"
#include "media/BrowserSupport.h"
#include "media/headers/MediaProbe.h"
#include "support/RunFixture.h"
#include "support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vistrelle {
namespace {

using test::TempDir;

// Short names keep a row's expectations readable at a glance. Q is for a browser that plays the
// video without its sound, as two of them do with PCM sound in a MOV.
constexpr Showing S = Showing::Shows;
constexpr Showing N = Showing::DoesNotShow;
constexpr Showing Q = Showing::WithoutSound;

struct Made {
    const char* name;
    std::vector<std::string> options; // ffmpeg's for the output; empty: a vips picture
    // At most one name is asked for beforehand, so a row with two external encoders gives just
    // one, as vp8.webm gives libvorbis and not libvpx. If the other is missing, MakeClip fails and
    // the row is passed over in the same way.
    const char* encoder;              // what ffmpeg must have, "" for none
    bool sound;
    const char* described;
    // Indexed with the numeric value of Browser, so the order of the columns has to follow that
    // enum; a change there means a change in each row.
    std::array<Showing, 3> shows; // Chromium, Firefox, Safari
};

// Probes each file the tools here can make and compares both the sentence and the three browser
// answers. A row that cannot be made is reported and left out, not failed, so the count at the end
// is needed: without it a machine that made nothing would pass.
TEST(MadeMediaTest, TheCheckKnowsWhatTheToolsMake) {
    if (const auto missing = test::ClipToolMissing()) {
        GTEST_SKIP() << *missing;
    }
    // Missing vips costs just the six rows without options; the fifteen that ffmpeg makes can
    // still reach the minimum of ten.
    const bool vips = !test::PictureToolMissing();
    const Made cases[] = {
        {"part2.avi",
         {"-c:v", "mpeg4", "-c:a", "libmp3lame"},
         "libmp3lame",
         true,
         "AVI clip: MPEG-4 Part 2 video 160x120, MP3 sound",
         {N, N, N}},
        {"mjpeg.avi",
         {"-c:v", "mjpeg", "-c:a", "pcm_s16le"},
         "",
         true,
         "AVI clip: MJPEG video 160x120, PCM sound",
         {N, N, N}},
        {"h264.mp4",
         {"-c:v", "libx264", "-c:a", "aac"},
         "libx264",
         true,
         "MP4 clip: H.264 video 160x120, AAC sound",
         {S, S, S}},
        {"part2.mp4",
         {"-c:v", "mpeg4", "-c:a", "libmp3lame"},
         "libmp3lame",
         true,
         "MP4 clip: MPEG-4 Part 2 video 160x120, MP3 sound",
         {N, N, N}},
        {"hevc.mov",
         {"-c:v", "libx265", "-tag:v", "hvc1", "-c:a", "aac"},
         "libx265",
         true,
         "MOV clip: HEVC video 160x120, AAC sound",
         {N, N, S}},
        {"pcm.mov",
         {"-c:v", "libx264", "-c:a", "pcm_s16le"},
         "libx264",
         true,
         "MOV clip: H.264 video 160x120, PCM sound",
         {Q, Q, S}},
        {"mjpeg.mov",
         {"-c:v", "mjpeg"},
         "",
         false,
         "MOV clip: MJPEG video 160x120, no sound",
         {N, N, N}},
        {"vp9.webm",
         {"-c:v", "libvpx-vp9", "-c:a", "libopus"},
         "libvpx-vp9",
         true,
         "WebM clip: VP9 video 160x120, Opus sound",
         {S, S, S}},
        {"vp8.webm",
         {"-c:v", "libvpx", "-c:a", "libvorbis"},
         "libvorbis",
         true,
         "WebM clip: VP8 video 160x120, Vorbis sound",
         {S, S, Q}},
        {"av1.mp4",
         {"-c:v", "libaom-av1", "-cpu-used", "8"},
         "libaom-av1",
         false,
         "MP4 clip: AV1 video 160x120, no sound",
         {S, S, N}},
        {"h264.mkv",
         {"-c:v", "libx264", "-c:a", "flac"},
         "libx264",
         true,
         "MKV clip: H.264 video 160x120, FLAC sound",
         {N, N, N}},
        {"mpeg1.mpg",
         {"-c:v", "mpeg1video", "-c:a", "mp2", "-f", "mpeg"},
         "",
         true,
         "MPEG clip: MPEG-1 video 160x120, MP2 sound",
         {N, N, N}},
        {"mpeg2.mpg",
         {"-c:v", "mpeg2video", "-c:a", "ac3", "-f", "vob"},
         "",
         true,
         "MPEG clip: MPEG-2 video 160x120, AC-3 sound",
         {N, N, N}},
        {"h263.3gp",
         {"-c:v", "h263", "-s", "176x144", "-c:a", "aac", "-ar", "8000", "-ac", "1"},
         "",
         true,
         "3GP clip: H.263 video 176x144, AAC sound",
         {N, N, N}},
        {"picture.bmp", {"-frames:v", "1"}, "", false, "BMP picture, 160x120", {S, S, S}},
        {"picture.jpg", {}, "", false, "JPEG picture, 64x48", {S, S, S}},
        {"picture.png", {}, "", false, "PNG picture, 64x48", {S, S, S}},
        {"picture.webp", {}, "", false, "WebP picture, 64x48", {S, S, S}},
        {"picture.tif", {}, "", false, "TIFF picture, 64x48", {N, N, S}},
        {"picture.heic", {}, "", false, "HEIC picture, 64x48", {N, N, S}},
        {"picture.avif", {}, "", false, "AVIF picture, 64x48", {S, S, S}},
    };
    TempDir dir;
    int made = 0;
    for (const Made& c : cases) {
        const std::string path = dir / c.name;
        bool ok = false;
        if (c.options.empty()) {
            ok = vips && test::MakePicture(path);
        } else if (!test::ClipToolMissing(c.encoder)) {
            ok = test::MakeClip(path, c.options, c.sound);
        }
        if (!ok) {
            // A tool without this encoder (vips without HEIF saving, say) makes no file:
            // the other rows still count.
            std::printf("not made here: %s\n", c.name);
            continue;
        }
        ++made;
        const MediaInfo info = ProbeMedia(path);
        EXPECT_EQ(DescribeMedia(info), c.described) << c.name;
        for (const Browser browser : kBrowsers) {
            // The column comes from the browser's value, not from its place in kBrowsers. For
            // pcm.mov, {Q, Q, S} expects a silent clip in the first two and sound in the third.
            EXPECT_EQ(SupportIn(browser, info).showing, c.shows[static_cast<std::size_t>(browser)])
                << c.name << " in " << BrowserName(browser);
        }
    }
    EXPECT_GE(made, 10) << "too few of the files could be made to say anything";
}

TEST(MadeMediaTest, ClipsSayWhenAndHowTheyWereTurned) {
    if (const auto missing = test::ClipToolMissing("libx264")) {
        GTEST_SKIP() << *missing;
    }
    TempDir dir;
    const std::string mp4 = dir / "made.mp4";
    const std::string mkv = dir / "made.mkv";
    // Both containers get the same options, so a difference in the time read back comes from the
    // container: the quarter second survives in one and not in the other.
    for (const auto& path : {mp4, mkv}) {
        ASSERT_TRUE(test::MakeClip(
            path, {"-c:v", "libx264", "-metadata", "creation_time=2021-05-06T07:08:09.250000Z"},
            false));
    }
    // 2021-05-06 07:08:09 UTC; MP4 keeps whole seconds, Matroska nanoseconds.
    EXPECT_EQ(ProbeMedia(mp4).taken, (TakenTime{1620284889, 0, true}));
    EXPECT_EQ(ProbeMedia(mkv).taken, (TakenTime{1620284889, 250000000, true}));

    // A phone held upright: the track's matrix turns the frames a quarter clockwise.
    std::string bytes = test::ReadFile(mp4);
    const auto tkhd = bytes.find("tkhd");
    ASSERT_NE(tkhd, std::string::npos);
    // Past the type (4), version and flags (4), 20 bytes of times, track ID and duration, and 16
    // of reserved, layer, group and volume fields. These widths are those of a version 0 box; with
    // the 64-bit times and duration of version 1 the matrix would start 12 bytes further on.
    const std::size_t matrix = tkhd + 4 + 4 + 20 + 16;
    // The first five of the matrix's nine numbers: 0, 1, 0, -1, 0. In 16.16 fixed point 1 is 00 01
    // 00 00 and -1 is FF FF 00 00. The length must be given, since the text starts with a zero
    // byte and would otherwise come out empty.
    const std::string upright("\0\0\0\0\0\1\0\0\0\0\0\0\xFF\xFF\0\0\0\0\0\0", 20);
    // Twenty bytes replace twenty, so the box sizes and the offsets into the media data stay
    // right. The last four numbers of the matrix remain as ffmpeg wrote them.
    bytes.replace(matrix, upright.size(), upright);
    test::TempDir turned;
    const std::string path = turned.Write("upright.mp4", bytes);
    // The size stays 160x120, as coded: the turn is told beside it and does not swap the sides.
    EXPECT_EQ(DescribeMedia(ProbeMedia(path)), "MP4 clip: H.264 video 160x120 turned 90, no sound");
}

TEST(MadeMediaTest, ClipsSayHowLongTheyAre) {
    if (const auto missing = test::ClipToolMissing("libx264")) {
        GTEST_SKIP() << *missing;
    }
    // Each clip is a fifth of a second; an MPEG program stream has no length in its header.
    const struct {
        const char* name;
        std::vector<std::string> options;
        bool known;
    } cases[] = {
        {"a.avi", {"-c:v", "mpeg4"}, true},
        {"a.mp4", {"-c:v", "libx264"}, true},
        {"a.mov", {"-c:v", "libx264"}, true},
        {"a.mkv", {"-c:v", "libx264"}, true},
        {"a.webm", {"-c:v", "libvpx", "-c:a", "libvorbis"}, true},
        {"a.mpg", {"-c:v", "mpeg1video", "-f", "mpeg"}, false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir / c.name;
        // The check at the top covers libx264 alone. Another encoder, such as libvpx, may still be
        // lacking, and then just its row is left out.
        if (!test::MakeClip(path, c.options, false)) {
            std::printf("not made here: %s\n", c.name);
            continue;
        }
        const std::uint64_t ms = ProbeMedia(path).durationMs;
        if (c.known) {
            // A window around the 200 ms asked for, since a container may round the length to its
            // own time units or to whole frames.
            EXPECT_GE(ms, 150u) << c.name;
            EXPECT_LE(ms, 300u) << c.name;
        } else {
            // Zero stands for a length that is not known, so it must not be taken for an empty
            // clip.
            EXPECT_EQ(ms, 0u) << c.name;
        }
    }
}

TEST(MadeMediaTest, WhatCannotBeReadSaysWhy) {
    TempDir dir;
    // A path that cannot be opened throws nothing: the kind tells it, and the problem holds the
    // system's own wording.
    const MediaInfo missing = ProbeMedia(dir / "gone.mov");
    EXPECT_EQ(missing.kind, FileKind::Unreadable);
    EXPECT_EQ(missing.problem, "No such file or directory");
    // A FIFO among the clips is not waited on for a writer.
    const std::string fifo = dir / "fifo.mov";
    // Nobody opens the other end, so a probe that opened the FIFO for reading and blocked would
    // hang here and never reach the checks.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const MediaInfo pipe = ProbeMedia(fifo);
    EXPECT_EQ(pipe.kind, FileKind::Unreadable);
    EXPECT_EQ(DescribeMedia(pipe), "cannot be read: Not a regular file but a FIFO");
    EXPECT_EQ(DescribeMedia(ProbeMedia(dir.MakeFolder("folder.avi"))),
              "cannot be read: Not a regular file but a folder");
}

// A run's summary, before "DONE!", from real clips and what no pattern took.
TEST(MadeMediaTest, TheRunSaysWhatWillNotShowBeforeDone) {
    if (const auto missing = test::ClipToolMissing("libx264")) {
        GTEST_SKIP() << *missing;
    }
    test::RunFixture run;
    run.dir.MakeFolder("src");
    // Three clips, three outcomes: the AVI is a slide that will not play in two browsers, the MOV
    // plays and so goes unmentioned, and the MP4 is not searched at all without the modern
    // formats.
    ASSERT_TRUE(test::MakeClip(run.src("party.avi"), {"-c:v", "mpeg4"}, false));
    ASSERT_TRUE(test::MakeClip(run.src("beach.mov"), {"-c:v", "libx264"}, false));
    ASSERT_TRUE(test::MakeClip(run.src("phone.mp4"), {"-c:v", "libx264"}, false));
    run.dir.Write("src/IMG_0001.HEIC");
    run.dir.Write("src/IMG_0002.heic");
    run.dir.Write("src/sub/scan.tif"); // not searched: sub-folders are off
    run.dir.Write("src/a.jpg");
    const RunResult result = run.Run();
    ASSERT_TRUE(result.completed);
    ASSERT_GE(run.log.lines.size(), 3u);
    EXPECT_EQ(run.log.lines.back(), "DONE!");
    EXPECT_EQ(run.log.lines[run.log.lines.size() - 2],
              "1 clip will not play in Chromium or Firefox: 1 AVI (MPEG-4 Part 2). "
              "2 HEIC pictures are not searched. 1 MP4 clip is not searched. Include today's "
              "formats (--modern-formats) searches MP4; Make it web-ready (--web-ready) "
              "searches HEIC.");

    // With today's formats the MP4 is a slide, and it plays.
    test::RunFixture modern;
    modern.dir.MakeFolder("src");
    ASSERT_TRUE(test::MakeClip(modern.src("phone.mp4"), {"-c:v", "libx264"}, false));
    modern.settings.Set(CheckBox::chkModernFormats, 1);
    ASSERT_TRUE(modern.Run().completed);
    // The line before "DONE!" is an ordinary one here, which shows that a run with nothing to tell
    // writes no summary.
    EXPECT_EQ(modern.log.lines[modern.log.lines.size() - 2], "Adding last slide...");
}

// Date order over clips with creation times, a picture with its EXIF date and a clip
// without one, across patterns.
TEST(MadeMediaTest, DateOrderTakesTheClipsCreationTimes) {
    if (const auto missing = test::ClipToolMissing("libx264")) {
        GTEST_SKIP() << *missing;
    }
    test::RunFixture run;
    run.dir.MakeFolder("src");
    const auto clip = [&](const char* name, const char* created) {
        std::vector<std::string> options = {"-c:v", "libx264"};
        // Without this the clip says nothing of when it was made, and the order has to use the
        // file's own time.
        if (created != nullptr) {
            options.insert(options.end(), {"-metadata", std::string("creation_time=") + created});
        }
        ASSERT_TRUE(test::MakeClip(run.src(name), options, false)) << name;
    };
    // The times run against the names: by name the order would be a, b, c, d, by time it is b
    // (01:00), c (02:00), a (03:00), d (04:00). A sort by name cannot pass.
    clip("a.mov", "2024-03-01T03:00:00Z");
    clip("b.mp4", "2024-03-01T01:00:00Z");
    clip("d.avi", nullptr);
    // The camera's clock says 11:00, nine hours ahead of UTC. Were the offset ignored, this
    // picture would come last instead of second.
    run.dir.Write("src/c.jpg",
                  test::JpegWithExif(test::ExifTiff({"2024:03:01 11:00:00", "+09:00", "", 0, true}),
                                     8, 8)); // 02:00 UTC
    // 2024-03-01 04:00 UTC on disk.
    std::filesystem::last_write_time(test::NativePath(run.src("d.avi")),
                                     std::chrono::file_clock::from_sys(std::chrono::sys_seconds(
                                         std::chrono::seconds(1709265600))));
    run.settings.Set(CheckBox::chkModernFormats, 1);
    run.settings.Set(CheckBox::chkDateOrder, 1);
    ASSERT_TRUE(run.Run().completed);
    std::vector<std::string> slides;
    for (const auto& line : run.log.lines) {
        // Keeps the lines that name a slide, in the order they were logged, so that other messages
        // do not disturb the comparison.
        if (line.find(" -> show") != std::string::npos) {
            slides.push_back(line);
        }
    }
    EXPECT_EQ(slides, (std::vector<std::string>{"b.mp4 -> show0.html", "c.jpg -> show1.html",
                                                "a.mov -> show2.html", "d.avi -> show3.html"}));
    // The AVI was read once, for the order, and the summary has it.
    EXPECT_EQ(run.log.lines[run.log.lines.size() - 2],
              "1 clip will not play in Chromium or Firefox: 1 AVI (H.264).");
}

} // namespace
} // namespace vistrelle
