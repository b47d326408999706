// The overview of a web-ready run: made whether or not it was asked for, with the pictures the
// web-ready pass made (a clip's poster) and the web-ready files named relatively.

#include "convert/ClipConverter.h"
#include "platform/ChildProcess.h"
#include "slideshow/BuildRun.h"
#include "support/FakeHost.h"
#include "support/OverviewFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace vistrelle {
namespace {

using test::OverviewItem;
using test::OverviewPage;
using test::ReadFile;

TEST(OverviewWebReadyTest, EveryWebReadyRunHasAnOverviewOfWhatThePassMade) {
    const auto ffmpeg = ClipEngine();
    if (!ffmpeg) {
        GTEST_SKIP() << "needs the ffmpeg program (Debian: ffmpeg)";
    }
    test::TempDir dir;
    dir.MakeFolder("src");
    // A clip that no browser plays, so the pass converts it and makes its poster.
    const auto made = platform::RunChild(*ffmpeg,
                                         {"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                                          "testsrc=size=160x120:rate=10:duration=0.3", "-c:v",
                                          "mpeg4", "file:" + dir / "src/party.avi"},
                                         [](std::string_view) {}, {});
    ASSERT_TRUE(made.Succeeded()) << made.errors;
    test::FakeSettings settings;
    settings.Set(TextField::Text1, dir / "src");
    settings.Set(TextField::Text2, dir / "out");
    settings.Set(CheckBox::chkWebReady, 1);
    test::RecordingLog log;
    test::ScriptedYield yield;
    test::PinnedRandom random;
    FileTools files(random);
    ASSERT_TRUE(BuildRun(settings, log, yield, files, PageFormat::Today, {}).Run().completed);

    ASSERT_TRUE(test::Exists(dir / "out/web-ready/party.poster.jpg"));
    const std::string nav = "<nav><a href=\"show0.html\">Play</a></nav>";
    EXPECT_EQ(ReadFile(dir / "out/index.html"),
              OverviewPage("Overview", nav,
                           OverviewItem("show0.html", "web-ready/party.poster.jpg", "party.mp4")) +
                  "\r\n");
}

} // namespace
} // namespace vistrelle
