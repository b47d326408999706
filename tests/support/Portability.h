#pragma once

#include <gtest/gtest.h>

// A test of something Windows does not have, or that Wine cannot make (symbolic links, FIFOs,
// mode bits, other users, resource limits, fork): on Windows it is listed as skipped with the
// reason instead of silently missing. Use as
//   #ifdef _WIN32
//   POSIX_ONLY_TEST(Suite, Name, "reason")
//   #else
//   TEST(Suite, Name) { ... }
//   #endif
#define POSIX_ONLY_TEST(suite, name, reason)                                                       \
    TEST(suite, name) {                                                                            \
        GTEST_SKIP() << reason;                                                                    \
    }

namespace vistrelle::test {

// Whether this Windows program runs under Wine (never on other systems): Wine maps every
// path to one of the Linux file system, which has limits of its own.
bool UnderWine();

} // namespace vistrelle::test
