/*
 * Checks the rule by which platform::MaybeSameFile compares two FileLook values: an equal identity
 * is enough, and without it the size and both times must agree on the same disk. Each case is one
 * altered copy of a single base look.
 */
#include "platform/Platform.h"

#include <gtest/gtest.h>

namespace vistrelle {
namespace {

using platform::FileLook;

TEST(FileLookTest, TwoLooksMayBeOneFileByIdentityOrByEverythingElse) {
    const FileLook file{{7, 100}, 4096, 1'000'000'000, 2'000'000'000};
    const auto changed = [&](auto change) {
        FileLook other = file;
        change(other);
        return other;
    };
    const struct {
        const char* what;
        FileLook other;
        bool maybeSame;
    } cases[] = {
        {"the same look", file, true},
        {"the same identity, grown since", changed([](FileLook& f) { f.size = 1; }), true},
        {"another number for it (FUSE)", changed([](FileLook& f) { f.identity.inode = 101; }),
         true},
        {"another disk", changed([](FileLook& f) {
             f.identity = {8, 101};
         }),
         false},
        {"another size", changed([](FileLook& f) {
             // The inode has to change along with the size, here and in the cases below. With the
             // identity still equal, the answer would be true whatever else differs.
             f.identity.inode = 101;
             f.size = 1;
         }),
         false},
        {"written at another time", changed([](FileLook& f) {
             f.identity.inode = 101;
             f.modified += 1;
         }),
         false},
        {"its status changed at another time", changed([](FileLook& f) {
             f.identity.inode = 101;
             f.changed += 1;
         }),
         false},
    };
    for (const auto& c : cases) {
        // Asked both ways round, since the answer must not depend on which look comes first.
        EXPECT_EQ(platform::MaybeSameFile(file, c.other), c.maybeSame) << c.what;
        EXPECT_EQ(platform::MaybeSameFile(c.other, file), c.maybeSame) << c.what;
    }
}

} // namespace
} // namespace vistrelle
