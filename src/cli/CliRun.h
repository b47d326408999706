#pragma once

#include "cli/CliOptions.h"
#include "slideshow/FileTools.h"

#include <cstdio>

namespace vistrelle {

// Runs one build with fixed settings, printing log lines to `out` and a failure to `err`.
// Relative folders are taken from the current folder. When a log line cannot be written,
// the run stops at its next page boundary with the closing page written, and the failure is
// reported on `err`; when `outError` says `out` is unusable from the start, nothing is done.
// Returns the process exit status: 0 done, 1 failed.
int RunCli(const CliOptions& options, std::FILE* out, std::FILE* err, int outError = 0);

// The same with the file services given, so a test can make a step fail.
int RunCli(const CliOptions& options, std::FILE* out, std::FILE* err, FileTools& files,
           int outError = 0);

} // namespace vistrelle
