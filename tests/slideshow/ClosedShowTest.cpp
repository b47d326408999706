// However a run ends once it has written a slide (stopped, or failing part-way), what it
// leaves is a show that ends: the chain from the first page reaches a closing page, and so
// does every page's End.

#include "support/PageFixtures.h"
#include "support/RunFixture.h"
#include "support/ShowChain.h"
#include "support/SystemErrors.h"
#include "util/Failure.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <regex>

namespace vistrelle {
namespace {

using test::FollowChain;
using test::IsClosingPage;
using test::ReadFile;
using test::RunFixture;

// Every page of today's format names its show's last page: it must be a closing page there.
void ExpectEveryEndReachesAClosingPage(const std::string& folder) {
    const std::regex last("data-last=\"(show[0-9]+\\.html)\"");
    for (const auto& name : test::ListFolder(folder)) {
        if (name.rfind("show", 0) != 0) {
            continue;
        }
        const std::string text = ReadFile(folder + "/" + name);
        std::smatch match;
        ASSERT_TRUE(std::regex_search(text, match, last)) << name;
        const std::string end = folder + "/" + match[1].str();
        EXPECT_TRUE(test::Exists(end) && IsClosingPage(ReadFile(end)))
            << name << "'s End leads to " << match[1];
    }
}

struct Ending {
    const char* how;
    std::function<void(RunFixture&)> arrange;
    int failure; // the failure's number, 0 for a run that stops
};

const Ending kEndings[] = {
    {"stopped after the second page",
     [](RunFixture& run) {
         run.yield.onYield = [](YieldPoint point, std::size_t count) {
             return point != YieldPoint::AfterPage || count < 3;
         };
     },
     0},
    {"a source deleted during the run",
     [](RunFixture& run) {
         run.settings.Set(CheckBox::chkCopyImages, 1);
         run.yield.onYield = [&run](YieldPoint point, std::size_t count) {
             if (point == YieldPoint::AfterPage && count == 2) {
                 std::filesystem::remove(run.src("2.jpg")); // the third slide's
             }
             return true;
         };
     },
     test::kErrorNotFound},
    {"a source renamed during the run",
     [](RunFixture& run) {
         run.yield.onProgress = [&run](const RunProgress& progress) {
             if (progress.slide == 2 && test::Exists(run.src("3.jpg"))) {
                 std::filesystem::rename(run.src("3.jpg"), run.src("renamed.jpg"));
             }
             return true;
         };
         run.settings.Set(CheckBox::chkCopyImages, 1);
     },
     test::kErrorNotFound},
};

TEST(ClosedShowTest, AShowThatEndsEarlyEndsAtAClosingPageInBothFormats) {
    for (const PageFormat format : {PageFormat::Classic, PageFormat::Today}) {
        for (const Ending& ending : kEndings) {
            SCOPED_TRACE(std::string(ending.how) +
                         (format == PageFormat::Today ? ", today's pages" : ", classic pages"));
            RunFixture run;
            run.format = format;
            for (int k = 0; k < 6; ++k) {
                run.dir.Write("src/" + std::to_string(k) + ".jpg");
            }
            ending.arrange(run);
            int number = 0;
            try {
                EXPECT_FALSE(run.Run().completed);
            } catch (const Failure& failure) {
                number = failure.number();
            }
            // A failure is still a failure, told as it was.
            EXPECT_EQ(number, ending.failure);
            const std::vector<std::string> chain = FollowChain(run.out());
            ASSERT_GE(chain.size(), 2u);
            const std::string end = chain.back();
            if (format == PageFormat::Classic) {
                EXPECT_EQ(ReadFile(run.out(end)), test::kClosingPage);
                continue;
            }
            // The closing page where the chain ends, and where every page's End leads.
            const std::string own = end.substr(4, end.size() - 9);
            const std::string last = std::to_string(chain.size() - 2);
            EXPECT_EQ(ReadFile(run.out(end)), test::TodayClosingPage(own, "0", last));
            EXPECT_EQ(ReadFile(run.out("show6.html")), test::TodayClosingPage("6", "0", last));
            ExpectEveryEndReachesAClosingPage(run.out());
        }
    }
}

TEST(ClosedShowTest, ARunThatFailsBeforeItsFirstSlideWritesNoClosingPage) {
    // Nothing of it is a show yet: the earlier show stays as it was.
    RunFixture run;
    run.dir.Write("src/a.jpg");
    run.dir.Write("out/show0.html", "the earlier slideshow");
    run.settings.Set(CheckBox::chkCopyImages, 1);
    run.yield.onProgress = [&run](const RunProgress&) {
        std::filesystem::remove(run.src("a.jpg"));
        return true;
    };
    EXPECT_THROW(run.Run(), Failure);
    EXPECT_EQ(test::ListFolder(run.out()), std::vector<std::string>{"show0.html"});
    EXPECT_EQ(ReadFile(run.out("show0.html")), "the earlier slideshow");
}

} // namespace
} // namespace vistrelle
