// The conversion of one clip as ffmpeg is run for it: what it is let read, and the watch kept
// on it. Stand-ins for ffmpeg (shell scripts) show the watch without a real clip.

#include "convert/ClipConverter.h"

#include "platform/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vistrelle {
namespace {

using test::TempDir;

// A stand-in for ffmpeg that runs `script` under /bin/sh.
std::string StandIn(const TempDir& dir, const std::string& script) {
    const std::string path = dir.Write("ffmpeg", "#!/bin/sh\n" + script + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

TEST(ClipConverterTest, AConversionThatStandsStillOrRunsFarPastTheClipIsEnded) {
    TempDir dir;
    const struct {
        const char* script;
        std::uint64_t lengthMs;
        const char* why;
    } cases[] = {
        // Never a word of progress: a live playlist waiting for its next part does this.
        {"exec sleep 600", 0, "ffmpeg made no progress for 1 s"},
        // Progress that stops moving.
        {"echo out_time_us=1000000; exec sleep 600", 10000, "ffmpeg made no progress for 1 s"},
        // Two minutes converted of a clip of one second, and on.
        {"echo out_time_us=120000000; exec sleep 600", 1000,
         "ffmpeg went on far past the clip's length"},
    };
    for (const auto& c : cases) {
        const std::string ffmpeg = StandIn(dir, c.script);
        ClipLimits limits;
        limits.stall = std::chrono::seconds(1);
        const ClipOutcome outcome = ConvertClip(
            ffmpeg, {dir / "clip.avi", Container::Avi, c.lengthMs}, 2560, dir / "out.mp4",
            dir / "poster.jpg", [] { return true; }, {}, limits);
        EXPECT_FALSE(outcome.converted) << c.script;
        EXPECT_FALSE(outcome.stopped) << c.script;
        EXPECT_EQ(outcome.why, c.why) << c.script;
    }
}

TEST(ClipConverterTest, ALongClipThatKeepsMovingIsNotEnded) {
    TempDir dir;
    // Ten progress reports over a clip of a minute, the last the whole of it, then success.
    const std::string ffmpeg = StandIn(
        dir, "i=1; while [ $i -le 10 ]; do echo out_time_us=${i}000000; i=$((i+1)); done; exit 0");
    ClipLimits limits;
    limits.stall = std::chrono::seconds(1);
    std::vector<double> told;
    const ClipOutcome outcome = ConvertClip(
        ffmpeg, {dir / "clip.avi", Container::Avi, 60000}, 2560, dir / "out.mp4",
        dir / "poster.jpg", [] { return true; }, [&](double seconds) { told.push_back(seconds); },
        limits);
    EXPECT_TRUE(outcome.converted) << outcome.why;
    ASSERT_EQ(told.size(), 10u);
    EXPECT_EQ(told.back(), 10.0);
}

TEST(ClipConverterTest, ffmpegFollowsNoListOfOtherFiles) {
    const auto ffmpeg = platform::FindProgram("ffmpeg");
    if (!ffmpeg) {
        GTEST_SKIP() << "needs the ffmpeg program (Debian: ffmpeg)";
    }
    TempDir dir;
    const std::string secret = dir / "secret.avi";
    ASSERT_TRUE(platform::RunChild(*ffmpeg,
                                   {"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                                    "testsrc=size=160x120:rate=10:duration=0.3", "-c:v", "mpeg4",
                                    "file:" + secret},
                                   [](std::string_view) {}, {})
                    .Succeeded());
    // Lists that name the clip beside them, as a file the check could not place would be
    // handed over; ffmpeg would follow each of them if it chose its own demuxer.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"concat.avi", "ffconcat version 1.0\nfile 'secret.avi'\n"},
        {"hls.avi", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nsecret.avi\n#EXT-X-ENDLIST\n"},
        {"url.avi", "#EXTM3U\n#EXTINF:1,\nfile://" + secret + "\n#EXT-X-ENDLIST\n"},
    };
    for (const auto& c : cases) {
        const std::string list = dir.Write(c.name, c.text);
        for (const Container container : {Container::None, Container::Avi}) {
            const ClipOutcome outcome =
                ConvertClip(*ffmpeg, {list, container, 0}, 2560, dir / "out.mp4",
                            dir / "poster.jpg", [] { return true; });
            EXPECT_FALSE(outcome.converted) << c.name;
            EXPECT_FALSE(outcome.why.empty()) << c.name;
        }
    }
}

} // namespace
} // namespace vistrelle
