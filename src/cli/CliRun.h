#pragma once

#include "cli/CliOptions.h"
#include "slideshow/FileTools.h"

#include <cstdio>

namespace vistrelle {

// Runs one build with fixed settings, printing log lines to `out` and a failure to `err`.
// Returns the process exit status: 0 done, 1 failed.
int RunCli(const CliOptions& options, std::FILE* out, std::FILE* err);

// The same with the file services given, so a test can make a step fail.
int RunCli(const CliOptions& options, std::FILE* out, std::FILE* err, FileTools& files);

} // namespace vistrelle
