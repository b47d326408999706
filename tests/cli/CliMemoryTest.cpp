// The command-line tool with little memory to take (ulimit -v): running out is a failure the
// tool tells and ends with, never a crash.

#include "ToolInShell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VISTRELLE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VISTRELLE_SANITIZED 1
#endif
#endif

namespace vistrelle {
namespace {

using test::Outcome;
using test::Quoted;
using test::RunTool;
using test::TempDir;

TEST(CliMemoryTest, RunningOutOfMemoryIsAFailureNeverACrash) {
#ifdef VISTRELLE_SANITIZED
    GTEST_SKIP() << "a sanitizer's own memory does not fit under a cap on the address space";
#else
    TempDir dir;
    const std::string make = "vips black " + Quoted(dir / "src/big.jpg") + " 3000 2000 --bands 3";
    dir.MakeFolder("src");
    if (std::system(("command -v vips >/dev/null && " + make).c_str()) != 0) {
        GTEST_SKIP() << "needs the vips tool (Debian: libvips-tools)";
    }
    // Caps from too small for the web-ready work to plenty, in KB: each run either fails
    // saying why, with exit status 1, or makes the slideshow.
    for (const int kilobytes : {150000, 250000, 400000, 600000}) {
        const Outcome run = RunTool(
            {"--source", dir / "src", "--output", dir / "out", "--web-ready", "--max-size", "500"},
            dir, "ulimit -v " + std::to_string(kilobytes) + " &&");
        const std::string err = test::ReadFile(dir / "stderr.txt");
        ASSERT_TRUE(run.status == 0 || run.status == 1)
            << "under " << kilobytes << " KB: status " << run.status << ", " << err;
        if (run.status == 1) {
            EXPECT_NE(err.find("memory"), std::string::npos) << kilobytes << ": " << err;
        } else {
            EXPECT_NE(run.out.find("DONE!"), std::string::npos) << kilobytes;
        }
    }
#endif
}

} // namespace
} // namespace vistrelle
