#pragma once

// The system's own numbers and texts for the failures the tests provoke, so one test checks
// the same case on POSIX (errno, strerror) and on Windows (GetLastError, FormatMessage).

#include <string>

namespace vistrelle::test {

// A file or folder that is not there.
extern const int kErrorNotFound;
// A file stands where a folder is to be made.
extern const int kErrorNotAFolder;
// A file stands where a parent folder of the path should be (Windows says "path not found").
extern const int kErrorFileAbove;

// The system's description of error `number`, as a failure carries it.
std::string SystemDescription(int number);

} // namespace vistrelle::test
