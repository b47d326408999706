/*
 * Makes runs fail at each stage, from creating the output folder through searching, copying and
 * writing pages to the final flush, and checks what Failure tells and what is left on disk. Most
 * tests arrange a RunFixture, get the error number through FailureNumber and then list the output
 * folder, where earlier files must be whole and no temporary file may remain. Cases that depend on
 * mode bits or a file size limit run their body through RunUnprivileged or WithFileSizeLimit,
 * which hand back a single int, so further findings have to be folded into that number.
 */
#include "util/Failure.h"

#include "support/PageFixtures.h"
#include "support/Portability.h"
#include "support/RunFixture.h"
#include "support/SystemErrors.h"
#include "support/Unprivileged.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vistrelle {
namespace {

using test::ReadFile;
using test::RunFixture;

// The failure's number, or 0 when the run completed.
int FailureNumber(RunFixture& run) {
    try {
        // The RunResult is not looked at, so a run stopped through its yield gives 0 as well.
        // Exceptions other than Failure pass through to the caller.
        run.Run();
    } catch (const Failure& failure) {
        return failure.number();
    }
    return 0;
}

#ifndef _WIN32
// Runs `body` in a child process whose files may not grow beyond `limit` bytes.
int WithFileSizeLimit(rlim_t limit, const std::function<int()>& body) {
    // The limit cannot be raised again by an ordinary process, so it is set in a child. The child
    // works on a copy of the memory: what `body` changes in the fixture or its log is lost to the
    // parent, and only files and the exit status come back.
    const pid_t child = ::fork();
    // The child must leave through _exit. Returning would carry on with the remaining tests in a
    // second process, and a normal exit would run cleanup that belongs to the parent.
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN); // report EFBIG instead of killing the process
        const rlimit cap{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &cap);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // An exit status keeps only eight bits, so `body` must return a number from 0 to 255. A child
    // killed by a signal gives -1, which equals no error number.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

TEST(FailureTest, AnOutputFolderThatIsAFileStopsTheRunBeforeTheSearch) {
    RunFixture run;
    run.dir.Write("src/a.jpg");
    run.dir.Write("out", "a file");
    EXPECT_EQ(FailureNumber(run), test::kErrorNotAFolder);
    // The log is still empty because the output folder is dealt with before the first line is
    // logged.
    EXPECT_TRUE(run.log.lines.empty());
    EXPECT_EQ(ReadFile(run.dir / "out"), "a file");
}

#ifdef _WIN32
POSIX_ONLY_TEST(FailureTest, AnOutputFolderThatCannotBeCreated,
                "mode bits and another user, which Windows does not have")
#else
TEST(FailureTest, AnOutputFolderThatCannotBeCreated) {
    RunFixture run;
    run.dir.Write("src/a.jpg");
    run.dir.MakeFolder("locked");
    run.settings.Set(TextField::Text2, run.dir / "locked/out");
    // Root is not held back by mode bits, so the run is made as another user, who first needs
    // access to the temporary folder. The 0555 is set afterwards, so it is the mode the run meets:
    // `locked` can be entered and listed, but nothing can be created in it.
    test::OpenToEveryone(run.dir.path());
    ::chmod((run.dir / "locked").c_str(), 0555);
    EXPECT_EQ(test::RunUnprivileged([&] { return FailureNumber(run); }), EACCES);
}
#endif

#ifdef _WIN32
POSIX_ONLY_TEST(FailureTest, AnUnwritableOutputFolderFailsAtTheFirstPage,
                "mode bits and another user, which Windows does not have")
#else
TEST(FailureTest, AnUnwritableOutputFolderFailsAtTheFirstPage) {
    RunFixture run;
    run.dir.Write("src/a.jpg");
    run.dir.MakeFolder("out");
    test::OpenToEveryone(run.dir.path());
    ::chmod(run.out().c_str(), 0555);
    const int number = test::RunUnprivileged([&] {
        // The last log line is checked inside the body and a wrong one becomes 99, which differs
        // from EACCES, so one int answers both questions.
        const int result = FailureNumber(run);
        // The log got as far as the page that could not be written.
        return run.log.lines.back() == "a.jpg -> show0.html" ? result : 99;
    });
    EXPECT_EQ(number, EACCES);
    EXPECT_TRUE(test::ListFolder(run.out()).empty());
}
#endif

#ifdef _WIN32
POSIX_ONLY_TEST(FailureTest, AFailedFlushBeforeDoneNamesItsStep,
                "mode bits and another user, which Windows does not have")
#else
TEST(FailureTest, AFailedFlushBeforeDoneNamesItsStep) {
    RunFixture run;
    run.dir.Write("src/a.jpg");
    run.dir.MakeFolder("out");
    test::OpenToEveryone(run.dir.path());
    // Once the last slide is written, the folder can still take pages but can no longer be
    // opened to be flushed: the closing page goes in, the flush fails. (The run may change
    // the folder's mode when it is the folder's owner.)
    if (::geteuid() == 0) {
        // Only a folder's owner or root may change its mode. Without this the chmod in the
        // callback would be refused and the outcome would be 98.
        ASSERT_EQ(::chown(run.out().c_str(), 65534, 65534), 0);
    }
    run.yield.onYield = [&](YieldPoint point, std::size_t) {
        // 0333 leaves write and search but takes away read: files can still be created and renamed
        // inside, while opening the folder itself for reading gives EACCES.
        if (point == YieldPoint::AfterPage && ::chmod(run.out().c_str(), 0333) != 0) {
            std::_Exit(98);
        }
        return true;
    };
    const int outcome = test::RunUnprivileged([&] {
        try {
            run.Run();
        } catch (const Failure& failure) {
            // The step, the subject and the last log line are judged together here. That line
            // still being the one about the last slide shows that nothing was logged after the
            // failed flush.
            const bool told = failure.step() == RunStep::FlushingToDisk &&
                              failure.subject() == run.dir / "out" &&
                              run.log.lines.back() == "Adding last slide...";
            return told ? failure.number() : 99;
        }
        return 0;
    });
    ::chmod(run.out().c_str(), 0755);
    EXPECT_EQ(outcome, EACCES); // 98: the mode could not be changed, 99: the failure was not told
    // Listing needs the read bit, which the chmod to 0755 above has just given back.
    EXPECT_EQ(test::ListFolder(run.out()), (std::vector<std::string>{"show0.html", "show1.html"}));
}
#endif

TEST(FailureTest, AMediaFileThatVanishesBeforeItsCopyStopsTheRunAndKeepsEarlierWork) {
    RunFixture run;
    run.dir.Write("src/a.jpg", "first");
    run.dir.Write("src/b.jpg", "second");
    run.settings.Set(CheckBox::chkCopyImages, 1);
    run.yield.onYield = [&](YieldPoint point, std::size_t) {
        if (point == YieldPoint::AfterPage) {
            // The search has already found b.jpg by now, so the run still expects it and fails
            // only when its copy is due.
            std::filesystem::remove(run.src("b.jpg"));
        }
        return true;
    };
    try {
        run.Run();
        // Reached only when the run does not throw; without it the checks in the handler would be
        // skipped unnoticed.
        ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), test::kErrorNotFound);
        EXPECT_EQ(failure.description(), test::SystemDescription(test::kErrorNotFound));
        EXPECT_EQ(failure.subject(), run.src("b.jpg"));
    }
    // The first slide and its copy stay, and the page it leads to closes the show; no stray
    // temporary file.
    EXPECT_EQ(test::ListFolder(run.out()),
              (std::vector<std::string>{"a.jpg", "show0.html", "show1.html"}));
    EXPECT_EQ(ReadFile(run.out("show1.html")), test::kClosingPage);
}

#ifdef _WIN32
POSIX_ONLY_TEST(FailureTest, AMediaFileThatCannotBeRead,
                "mode bits and another user, which Windows does not have")
#else
TEST(FailureTest, AMediaFileThatCannotBeRead) {
    RunFixture run;
    run.dir.Write("src/a.jpg", "secret");
    run.settings.Set(CheckBox::chkCopyImages, 1);
    run.dir.MakeFolder("out");
    test::OpenToEveryone(run.dir.path());
    ::chmod(run.src("a.jpg").c_str(), 0);
    // Mode 0 keeps a file from being opened, not from being listed, so the search finds a.jpg and
    // the failure comes at the copy.
    EXPECT_EQ(test::RunUnprivileged([&] { return FailureNumber(run); }), EACCES);
    // A slide's file is copied before its page is written, so a failed copy leaves no page
    // pointing at a missing picture.
    EXPECT_TRUE(test::ListFolder(run.out()).empty());
}
#endif

#ifdef _WIN32
POSIX_ONLY_TEST(FailureTest, AFailedPageWriteKeepsTheEarlierPageWholeAndLeavesNoTemporaryFile,
                "a file size limit (setrlimit) and fork, which Windows does not have")
#else
TEST(FailureTest, AFailedPageWriteKeepsTheEarlierPageWholeAndLeavesNoTemporaryFile) {
    RunFixture run;
    run.dir.Write("src/a.jpg");
    // Shorter than the limit of 100 and made of one letter, so bytes of a new page or a
    // half-written one would show in the comparison.
    const std::string earlier(50, 'e');
    run.dir.Write("out/show0.html", earlier);
    // Pages are longer than 100 bytes: the write of the new page must fail.
    EXPECT_EQ(WithFileSizeLimit(100, [&] { return FailureNumber(run); }), EFBIG);
    EXPECT_EQ(ReadFile(run.out("show0.html")), earlier);
    EXPECT_EQ(test::ListFolder(run.out()), std::vector<std::string>{"show0.html"});
}
#endif

#ifdef _WIN32
POSIX_ONLY_TEST(FailureTest, AFailedCopyKeepsTheEarlierCopyWhole,
                "a file size limit (setrlimit) and fork, which Windows does not have")
#else
TEST(FailureTest, AFailedCopyKeepsTheEarlierCopyWhole) {
    RunFixture run;
    run.dir.Write("src/a.jpg", std::string(100000, 'n'));
    run.dir.Write("out/a.jpg", "the earlier copy");
    run.settings.Set(CheckBox::chkCopyImages, 1);
    // Up to 4096 of the 100000 bytes fit before the limit is hit, so the copy can break off
    // part-way. Written straight into out/a.jpg, it would have destroyed the earlier copy.
    EXPECT_EQ(WithFileSizeLimit(4096, [&] { return FailureNumber(run); }), EFBIG);
    EXPECT_EQ(ReadFile(run.out("a.jpg")), "the earlier copy");
    EXPECT_EQ(test::ListFolder(run.out()), std::vector<std::string>{"a.jpg"});
}
#endif

// A front end names the step that failed; the failure's own number and text stay the same.
TEST(FailureTest, AFailureSaysWhichStepOfTheRunFailed) {
    // Each case has one photo, so show0.html is its page and show1.html the closing page. A folder
    // standing under either name makes that write fail.
    const struct {
        const char* how;
        std::function<void(RunFixture&)> arrange;
        RunStep step;
        int number;
    } cases[] = {
        {"the output folder is a file", [](RunFixture& run) { run.dir.Write("out", "a file"); },
         RunStep::CreatingOutputFolder, test::kErrorNotAFolder},
        {"a blank output folder", [](RunFixture& run) { run.settings.Set(TextField::Text2, "  "); },
         RunStep::CreatingOutputFolder, test::kErrorEmptyPath},
        {"a page name taken by a folder",
         [](RunFixture& run) { run.dir.MakeFolder("out/show0.html"); }, RunStep::WritingPage,
         test::kErrorIsAFolder},
        {"the closing page's name taken by a folder",
         [](RunFixture& run) { run.dir.MakeFolder("out/show1.html"); }, RunStep::WritingPage,
         test::kErrorIsAFolder},
        {"a media file that is gone when it is copied",
         [](RunFixture& run) {
             run.settings.Set(CheckBox::chkCopyImages, 1);
             // Progress is reported after the search and before the copy. Removing the file in
             // `arrange` itself would only give a search that finds nothing, which is no failure.
             run.yield.onProgress = [&run](const RunProgress&) {
                 std::filesystem::remove(run.src("a.jpg"));
                 return true;
             };
         },
         RunStep::CopyingMediaFile, test::kErrorNotFound},
    };
    for (const auto& c : cases) {
        RunFixture run;
        run.dir.Write("src/a.jpg");
        c.arrange(run);
        try {
            run.Run();
            ADD_FAILURE() << c.how << ": the run went through";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.step(), c.step) << c.how;
            EXPECT_EQ(failure.number(), c.number) << c.how;
            // rfind with position 0 can match only at the very start, so a result of 0 means the
            // text begins with the error number.
            EXPECT_EQ(std::string(failure.what()).rfind("Error " + std::to_string(c.number), 0), 0u)
                << c.how;
        }
    }
    // A Failure made from a number and a text alone carries no step and answers Unknown.
    EXPECT_EQ(Failure(5, "Access is denied.").step(), RunStep::Unknown);
}

TEST(FailureTest, ASourceThatIsNoReadableFolderFailsBeforeAnyPage) {
    // Each over the first page of an earlier slideshow, which must stay as it is.
    const struct {
        const char* what;
        std::function<std::string(RunFixture&)> source; // makes it, returns the field's text
        int number;
        const char* says; // in the description
    } cases[] = {
        {"missing", [](RunFixture& run) { return run.dir / "mistyped"; }, test::kErrorNotFound, ""},
        {"empty field", [](RunFixture&) { return std::string(" "); }, test::kErrorEmptyPath,
         "empty"},
        {"a file", [](RunFixture& run) { return run.dir.Write("pictures.jpg"); },
         test::kErrorNotADirectory, "regular file"},
#ifndef _WIN32 // Wine cannot create symbolic links
        {"a dangling link",
         [](RunFixture& run) {
             std::filesystem::create_symlink(run.dir / "gone", run.dir / "link");
             return run.dir / "link";
         },
         ENOENT, "does not exist"},
#endif
    };
    for (const auto& c : cases) {
        RunFixture run;
        run.dir.Write("out/show0.html", "the earlier slideshow");
        // The call also creates what the text points at, so it comes before the run and is made
        // once. The text is kept to compare with the failure's subject.
        const std::string source = c.source(run);
        run.settings.Set(TextField::Text1, source);
        try {
            run.Run();
            ADD_FAILURE() << "no failure for " << c.what;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), c.number) << c.what;
            EXPECT_EQ(failure.step(), RunStep::SearchingSourceFolder) << c.what;
            EXPECT_NE(failure.description().find(c.says), std::string::npos)
                << c.what << ": " << failure.description();
            EXPECT_EQ(failure.subject(), source == " " ? "" : source);
        }
        EXPECT_TRUE(run.log.lines.empty()) << c.what;
        EXPECT_EQ(test::ListFolder(run.out()), std::vector<std::string>{"show0.html"}) << c.what;
        EXPECT_EQ(ReadFile(run.out("show0.html")), "the earlier slideshow") << c.what;
    }
}

#ifdef _WIN32
POSIX_ONLY_TEST(FailureTest, AnUnreadableSourceFolderFailsBeforeAnyPage,
                "mode bits and another user, which Windows does not have")
#else
TEST(FailureTest, AnUnreadableSourceFolderFailsBeforeAnyPage) {
    RunFixture run;
    run.dir.Write("src/a.jpg");
    // The run has to create the output folder itself as the other user, so the temporary folder
    // must be open to it. Otherwise the EACCES would come from that step and not from the search.
    test::OpenToEveryone(run.dir.path());
    ::chmod(run.src().c_str(), 0300); // may be entered, not listed
    const int result = test::RunUnprivileged([&] { return FailureNumber(run); });
    EXPECT_EQ(result, EACCES);
    EXPECT_FALSE(test::Exists(run.out("show0.html")));
}
#endif

TEST(FailureTest, AnExistingFolderWithoutMediaIsARunOfNoFiles) {
    RunFixture run;
    run.dir.Write("src/notes.txt");
    // A readable folder without pictures is no failure, unlike one that is missing or cannot be
    // listed. With no slides the closing page gets number 0, so show0.html is the only file.
    EXPECT_EQ(FailureNumber(run), 0);
    EXPECT_EQ(test::ListFolder(run.out()), std::vector<std::string>{"show0.html"});
}

} // namespace
} // namespace vistrelle
