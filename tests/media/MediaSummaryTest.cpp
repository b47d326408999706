/*
 * Pins the exact wording of the one-line report that MediaSummary builds about media that will not
 * show, will play without sound or was not searched. A table of cases supplies slides as a path
 * plus a MediaInfo filled in by hand rather than probed, and counts of unsearched files tied to
 * rows of kMediaFormats. Each case adds its slides, then its unsearched counts, and compares the
 * whole text, so a changed plural, space or order fails. A second test covers the sentence about
 * sub-folders.
 */
#include "media/MediaSummary.h"

#include <gtest/gtest.h>

namespace vistrelle {
namespace {

// Container and video codec end up in the report's label, as in "2 AVI (MPEG-4 Part 2)". The audio
// codec is named when it is the only obstacle: MOV with H.264 and PCM is reported as playing
// without sound.
MediaInfo Clip(Container container, VideoCodec video, AudioCodec audio) {
    MediaInfo info;
    info.kind = FileKind::Clip;
    info.container = container;
    info.video = video;
    info.audio = audio;
    return info;
}

// The format given here outranks the path's extension in the report: "/p/b.png" with
// PictureFormat::Tiff is counted as TIFF.
MediaInfo Picture(PictureFormat format) {
    MediaInfo info;
    info.kind = FileKind::Picture;
    info.picture = format;
    return info;
}

// For results that carry no format. The report then has only the path to go by: "/p/a.AVI" counts
// among the clips as "AVI (unknown)", "/p/c.jpg" among the pictures as "JPG (unknown)".
MediaInfo Kind(FileKind kind) {
    MediaInfo info;
    info.kind = kind;
    return info;
}

const MediaFormat* Row(std::string_view extension) {
    // Iterating by reference matters, because the address returned must be that of the table's own
    // element and not of a loop copy.
    for (const auto& format : kMediaFormats) {
        if (format.extension == extension) {
            return &format;
        }
    }
    // The cases pass the result on without checking it, so an extension used in them has to be in
    // the table, spelled exactly as there.
    return nullptr;
}

struct Slide {
    const char* path;
    MediaInfo info;
};

struct Case {
    const char* name;
    std::vector<Slide> slides;
    // Pairs of a format row and the number of files found with it. An empty list expects no
    // sentence about searching.
    std::vector<UnsearchedFiles> unsearched;
    std::string text;
};

TEST(MediaSummaryTest, SaysWhatWillNotShowInOneLine) {
    const MediaInfo part2Avi = Clip(Container::Avi, VideoCodec::Mpeg4Part2, AudioCodec::Mp3);
    const MediaInfo hevcMov = Clip(Container::Mov, VideoCodec::Hevc, AudioCodec::Aac);
    const MediaInfo h264Mp4 = Clip(Container::Mp4, VideoCodec::H264, AudioCodec::Aac);
    // Groups run from the largest count down and equal counts by name: HEIC, TIFF and an unknown
    // JPG, one each, come out as HEIC, JPG, TIFF. A sentence's number is the sum of its groups, so
    // 3 HEIC and 1 TIFF make "4 pictures". A single unsearched group moves into the sentence
    // itself, as in "1 WMV clip is not searched." The closing hints are not sorted by count: 1 MP4
    // and 4 WEBM are still offered as "MP4, WEBM".
    const Case cases[] = {
        {"the issue's example",
         {{"/p/a.avi", part2Avi}, {"/p/b.mov", hevcMov}, {"/p/c.avi", part2Avi}},
         {{Row("heic"), 1}},
         "3 clips will not play in Chromium or Firefox: 2 AVI (MPEG-4 Part 2), 1 MOV (HEVC). "
         "1 HEIC picture is not searched. Make it web-ready (--web-ready) searches HEIC."},
        {"everything shows",
         {{"/p/a.mp4", h264Mp4}, {"/p/b.jpg", Picture(PictureFormat::Jpeg)}},
         {},
         ""},
        {"most first, then by name",
         {{"/p/a.mov", hevcMov},
          {"/p/b.mpg", Clip(Container::MpegPs, VideoCodec::Mpeg1, AudioCodec::Mp2)},
          {"/p/c.mpg", Clip(Container::MpegPs, VideoCodec::Mpeg1, AudioCodec::Mp2)}},
         {},
         "3 clips will not play in Chromium or Firefox: 2 MPEG (MPEG-1), 1 MOV (HEVC)."},
        {"sound only lost",
         {{"/p/a.mov", Clip(Container::Mov, VideoCodec::H264, AudioCodec::Pcm)}},
         {},
         "1 clip will play without sound in Chromium or Firefox: 1 MOV (PCM)."},
        {"pictures whose header says otherwise",
         {{"/p/a.jpg", Picture(PictureFormat::Heif)},
          {"/p/b.png", Picture(PictureFormat::Tiff)},
          {"/p/c.jpg", Kind(FileKind::Unknown)}},
         {},
         "3 pictures will not show in Chromium or Firefox: 1 HEIC, 1 JPG (unknown), 1 TIFF."},
        {"what the check cannot place or read",
         {{"/p/a.AVI", Kind(FileKind::Unknown)}, {"/p/b.mov", Kind(FileKind::Unreadable)}},
         {},
         "2 clips will not play in Chromium or Firefox: 1 AVI (unknown), 1 MOV (unreadable)."},
        {"several unsearched of each kind",
         {},
         {{Row("mp4"), 2}, {Row("heic"), 3}, {Row("tiff"), 1}, {Row("mkv"), 1}},
         "4 pictures are not searched: 3 HEIC, 1 TIFF. 3 clips are not searched: 2 MP4, 1 MKV. "
         "Include today's formats (--modern-formats) searches MP4; "
         "Make it web-ready (--web-ready) searches HEIC."},
        {"today's formats of both kinds, in the table's order",
         {},
         {{Row("mp4"), 1}, {Row("webm"), 4}, {Row("webp"), 2}, {Row("avif"), 1}},
         "3 pictures are not searched: 2 WEBP, 1 AVIF. 5 clips are not searched: 4 WEBM, 1 MP4. "
         "Include today's formats (--modern-formats) searches MP4, WEBM, WEBP and AVIF."},
        {"both web-ready extensions",
         {},
         {{Row("heic"), 1}, {Row("heif"), 1}},
         "2 pictures are not searched: 1 HEIC, 1 HEIF. "
         "Make it web-ready (--web-ready) searches HEIC and HEIF."},
        {"what no check box searches gets no hint",
         {},
         {{Row("tiff"), 1}, {Row("mkv"), 2}},
         "1 TIFF picture is not searched. 2 MKV clips are not searched."},
        {"one unsearched clip", {}, {{Row("wmv"), 1}}, "1 WMV clip is not searched."},
        {"a phone's clip that web-ready converts",
         {},
         {{Row("3gp"), 1}, {Row("m2ts"), 2}},
         "3 clips are not searched: 2 M2TS, 1 3GP. "
         "Make it web-ready (--web-ready) searches 3GP and M2TS."},
        {"the makers' RAW formats are one kind",
         {},
         {{Row("dng"), 1}, {Row("cr2"), 1}, {Row("nef"), 1}},
         "3 RAW pictures are not searched."},
        {"RAW beside another picture format",
         {},
         {{Row("arw"), 2}, {Row("nef"), 1}, {Row("tif"), 1}},
         "4 pictures are not searched: 3 RAW, 1 TIF."},
        {"two unsearched of one kind",
         {},
         {{Row("heif"), 2}},
         "2 HEIF pictures are not searched. Make it web-ready (--web-ready) searches HEIF."},
    };
    for (const Case& c : cases) {
        // A new summary for each case, since counts add up within one object.
        MediaSummary summary;
        for (const Slide& slide : c.slides) {
            summary.Add(slide.path, slide.info);
        }
        summary.AddUnsearched(c.unsearched);
        // EXPECT_EQ lets the loop go on after a mismatch, so the case's name is needed to tell
        // which one failed.
        EXPECT_EQ(summary.Text(), c.text) << c.name;
    }
}

TEST(MediaSummaryTest, NamesSubdirectoriesWhenOnlyTheSubFoldersHoldMedia) {
    MediaSummary alone;
    alone.AddMediaInSubfolders();
    EXPECT_EQ(alone.Text(), "The sub-folders hold media files: Subdirectories (--subdirs) "
                            "searches them.");
    // With both kinds of news, the sub-folder sentence comes first, then the unsearched count,
    // then the check box that would search those files.
    MediaSummary withUnsearched;
    withUnsearched.AddMediaInSubfolders();
    withUnsearched.AddUnsearched({{Row("mp4"), 1}});
    EXPECT_EQ(withUnsearched.Text(),
              "The sub-folders hold media files: Subdirectories (--subdirs) searches them. "
              "1 MP4 clip is not searched. Include today's formats (--modern-formats) searches "
              "MP4.");
}

} // namespace
} // namespace vistrelle
