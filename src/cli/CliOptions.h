#pragma once

#include "util/Settings.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vistrelle {

// The command-line tool's settings, defaults as the window starts.
struct CliOptions {
    std::map<CheckBox, bool> checks;
    std::map<TextField, std::string> texts;
    int mediaSize = 0;
    // Pages exactly in the classic format, without the video pages' HTML5 fallback.
    bool classicPages = false;
    // Tell what each media file is and where it will not show, instead of making pages.
    bool check = false;
    // Whether a file that cannot be made web-ready fails the run (exit status 1, once the
    // closing page is written).
    bool strict = false;
    // Open the first page with the desktop's application once the show is made.
    bool open = false;
    bool quiet = false;
    bool help = false;
    bool version = false;
};

struct ParseResult {
    std::optional<CliOptions> options; // empty on a usage error
    std::string error;
};

// `defaultSource` and `defaultOutput` are the window's starting folder fields.
ParseResult ParseCliOptions(const std::vector<std::string>& arguments,
                            const std::string& defaultSource, const std::string& defaultOutput);

// What --web-ready converts with on this machine, and what it cannot convert, for the help.
std::string WebReadyEngines();

std::string CliUsage(const std::string& defaultSource, const std::string& defaultOutput);

} // namespace vistrelle
