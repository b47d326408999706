/*
 * Stops a run at chosen moments and checks what the output folder then holds. The fixture's hooks
 * decide each stop: returning false from onYield, or from onProgress, which is called before a
 * slide and during a copy, ends the run, and its result is then not completed. A run that has
 * written a slide ends in a closing page right after its last one, while one stopped earlier
 * leaves the previous show untouched. Some tests make a first run, change the hooks or sources and
 * run again into the same folder.
 */
#include "support/PageFixtures.h"
#include "support/RunFixture.h"
#include "support/ShowChain.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace vistrelle {
namespace {

using test::FollowChain;
using test::ReadFile;
using test::RunFixture;

TEST(StopTest, ProgressComesBeforeEverySlideWithTheCount) {
    RunFixture run;
    run.dir.Write("src/a.jpg");
    run.dir.Write("src/b.jpg");
    const RunResult result = run.Run();
    EXPECT_TRUE(result.completed);
    ASSERT_EQ(run.yield.progresses.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(run.yield.progresses[k].slide, k);
        EXPECT_EQ(run.yield.progresses[k].count, 2u);
        EXPECT_EQ(run.yield.progresses[k].copyBytes, 0u);
    }
}

TEST(StopTest, EveryStopLeavesAChainFromTheFirstPageToTheClosingPage) {
    // Stopped at every point a front end can stop it, over the pages of an earlier, longer
    // run in the same folder, which the chain must never reach once the run has written a
    // slide; a run stopped before its first slide leaves the earlier show as it was.
    const std::vector<std::string> earlier = {"show0.html", "show1.html", "show2.html",
                                              "show3.html", "show4.html", "show5.html",
                                              "show6.html"};
    const struct {
        const char* how;
        std::size_t at; // the Yield or Progress call (counted from 1) that says stop
        bool byProgress;
        std::vector<std::string> chain;
    } cases[] = {
        {"before the first slide", 1, false, earlier},
        {"before slide 1", 1, true, earlier},
        {"after page 0", 2, false, {"show0.html", "show1.html"}},
        {"before slide 3", 3, true, {"show0.html", "show1.html", "show2.html"}},
        {"after the last page", 4, false, {"show0.html", "show1.html", "show2.html", "show3.html"}},
    };
    for (const auto& c : cases) {
        RunFixture run;
        for (int k = 0; k < 6; ++k) {
            run.dir.Write("src/" + std::to_string(k) + ".jpg");
        }
        run.Run(); // the earlier, longer run
        const std::string earlierFirst = ReadFile(run.out("show0.html"));
        // Three pictures remain, so this run plans show0.html to show3.html, whereas the first
        // wrote up to show6.html: a chain that ran past its own closing page would go on into the
        // older pages.
        std::filesystem::remove(run.src("3.jpg"));
        std::filesystem::remove(run.src("4.jpg"));
        std::filesystem::remove(run.src("5.jpg"));
        // The cases count the second run's calls from 1, so the first run's must not be left in.
        run.yield.points.clear();
        std::size_t calls = 0;
        if (c.byProgress) {
            run.yield.onProgress = [&](const RunProgress&) { return ++calls != c.at; };
        } else {
            run.yield.onYield = [&](YieldPoint, std::size_t count) { return count != c.at; };
        }
        const RunResult result = run.Run();
        // Even a stop after the last slide's page, with the whole chain written, counts as not
        // completed.
        EXPECT_FALSE(result.completed) << c.how;
        EXPECT_EQ(FollowChain(run.out()), c.chain) << c.how;
        EXPECT_EQ(ReadFile(run.out(c.chain.back())), test::kClosingPage) << c.how;
        EXPECT_NE(run.log.lines.back(), "DONE!") << c.how;
        if (c.chain == earlier) {
            EXPECT_EQ(ReadFile(run.out("show0.html")), earlierFirst) << c.how;
        }
    }
}

TEST(StopTest, AStopInTheFirstCopyLeavesTheEarlierShowAsItWas) {
    RunFixture run;
    run.dir.Write("src/a.jpg", "first");
    run.Run();
    const std::string first = ReadFile(run.out("show0.html"));
    const std::string closing = ReadFile(run.out("show1.html"));
    run.settings.Set(CheckBox::chkCopyImages, 1);
    // Calls between slides report no bytes to copy and go on; the first call from within a copy
    // stops the run, before any page is written.
    run.yield.onProgress = [&](const RunProgress& progress) { return progress.copyBytes == 0; };
    EXPECT_FALSE(run.Run().completed);
    EXPECT_EQ(ReadFile(run.out("show0.html")), first);
    EXPECT_EQ(ReadFile(run.out("show1.html")), closing);
}

TEST(StopTest, AStopDuringALargeCopyAbandonsItWithinAChunk) {
    RunFixture run;
    run.dir.Write("src/a.jpg", "first");
    constexpr std::uint64_t kBig = std::uint64_t{64} << 20;
    run.dir.Write("src/big.avi", std::string(kBig, 'v'));
    run.dir.Write("out/big.avi", "an older copy");
    run.settings.Set(CheckBox::chkCopyImages, 1);
    std::uint64_t seenBytes = 0;
    std::size_t chunks = 0;
    run.yield.onProgress = [&](const RunProgress& progress) {
        if (progress.copyBytes != kBig) {
            return true; // the small picture, or between slides
        }
        EXPECT_EQ(progress.slide, 1u);
        // As seenBytes starts at 0, this also requires that the first call of the copy comes with
        // bytes already copied.
        EXPECT_GT(progress.copiedBytes, seenBytes);
        seenBytes = progress.copiedBytes;
        return ++chunks < 3;
    };
    const RunResult result = run.Run();
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(chunks, 3u);
    // Three chunks out of 64 MiB may come to at most 32 MiB.
    EXPECT_LE(seenBytes, kBig / 2) << "a chunk is a few megabytes at most";
    // Nothing of the abandoned copy is left; the older file keeps its bytes.
    EXPECT_EQ(ReadFile(run.out("big.avi")), "an older copy");
    // Only a.jpg was copied and only its page written, with the closing page after it; a partly
    // written file under a temporary name would show up here.
    EXPECT_EQ(test::ListFolder(run.out()),
              (std::vector<std::string>{"a.jpg", "big.avi", "show0.html", "show1.html"}));
    EXPECT_EQ(FollowChain(run.out()), (std::vector<std::string>{"show0.html", "show1.html"}));
}

} // namespace
} // namespace vistrelle
