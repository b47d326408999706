// The names a file system that ignores case gives its folders (platform/posix/CanonicalPath.h).

#include "platform/posix/CanonicalPath.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace vistrelle {
namespace {

using platform::posix::CanonicalPath;
using platform::posix::FoldedName;

TEST(CanonicalPathTest, NamesFoldAsCaseBlindFileSystemsCompareThem) {
    const struct {
        const char* name;
        const char* folded;
    } cases[] = {
        {"Pics", "pics"},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9"}, // Été
        {"\xC3\x97\xC3\x9F", "\xC3\x97\xC3\x9F"},   // × ß have no pair
        {"\xC4\x80\xC4\x81", "\xC4\x81\xC4\x81"},   // Ā ā
        {"\xC5\x81\xC3\x93"
         "D\xC5\xB9",
         "\xC5\x82\xC3\xB3"
         "d\xC5\xBA"},                                            // ŁÓDŹ
        {"\xCE\xA3\xCE\x9F\xCE\xA6", "\xCF\x83\xCE\xBF\xCF\x86"}, // ΣΟΦ
        {"\xD0\x9C\xD0\x81", "\xD0\xBC\xD1\x91"},                 // МЁ
        {"\xE5\x86\x99\xE7\x9C\x9F", "\xE5\x86\x99\xE7\x9C\x9F"}, // 写真 as it is
        {"A\xFF\xC3", "a\xFF\xC3"},                               // no UTF-8: kept
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FoldedName(c.name), c.folded) << c.name;
    }
}

TEST(CanonicalPathTest, LinksAndDotsAreResolvedAndAMissingPathStaysAsGiven) {
    test::TempDir dir;
    dir.MakeFolder("Pics/sub");
    const std::string real = CanonicalPath(dir.path());
    EXPECT_EQ(CanonicalPath(dir / "Pics/sub/../."), real + "/Pics");
    EXPECT_EQ(CanonicalPath(dir / "missing"), dir / "missing");
}

} // namespace
} // namespace vistrelle
