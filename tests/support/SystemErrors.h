#pragma once

// The system's own numbers and texts for the failures the tests provoke, so one test checks
// the same case on POSIX (errno, strerror) and on Windows (GetLastError, FormatMessage).

#include <string>

namespace vistrelle::test {

// A file or folder that is not there.
extern const int kErrorNotFound;
// A file stands where a folder is to be made.
extern const int kErrorNotAFolder;
// Something other than a folder where a folder is to be read.
extern const int kErrorNotADirectory;
// Another run holds the folder.
extern const int kErrorBusy;
// An empty path.
extern const int kErrorEmptyPath;
// A folder stands where a file is to be written (Windows says "access is denied").
extern const int kErrorIsAFolder;
// A file stands where a parent folder of the path should be (Windows says "path not found").
extern const int kErrorFileAbove;

// The system's description of error `number`, as a failure carries it.
std::string SystemDescription(int number);

} // namespace vistrelle::test
