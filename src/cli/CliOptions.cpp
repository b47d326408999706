#include "cli/CliOptions.h"

#include "util/StartingValues.h"

#include <functional>

namespace vistrelle {

namespace {

struct Switch {
    const char* on;
    const char* off; // nullptr when there is no negative form
    CheckBox box;
};

constexpr Switch kSwitches[] = {
    {"--subdirs", nullptr, CheckBox::chkSubdirs},
    {"--copy", nullptr, CheckBox::chkCopyImages},
    {"--shuffle", nullptr, CheckBox::chkShuffle},
    {"--fit-width", "--no-fit-width", CheckBox::chkFitHoriz},
    {"--fit-height", "--no-fit-height", CheckBox::chkFitVertic},
    {"--filename", nullptr, CheckBox::chkIncludeFilenameInSlide},
    {"--no-transition", nullptr, CheckBox::chkUseTrans},
    {"--no-auto-move", nullptr, CheckBox::chkAutoMove},
};

std::optional<int> MediaSizeFrom(const std::string& value) {
    for (std::size_t k = 0; k < kMediaSizeEntries.size(); ++k) {
        if (value == kMediaSizeEntries[k]) {
            return static_cast<int>(k);
        }
    }
    if (value.size() == 1 && value[0] >= '0' && value[0] <= '7') {
        return value[0] - '0';
    }
    return std::nullopt;
}

CliOptions Defaults(const std::string& source, const std::string& output) {
    CliOptions options;
    for (const auto box : kCheckBoxes) {
        options.checks[box] = StartingCheck(box);
    }
    for (const auto field : kTextFields) {
        options.texts[field] = std::string(StartingText(field));
    }
    options.texts[TextField::Text1] = source;
    options.texts[TextField::Text2] = output;
    options.mediaSize = starting::cmbMediaSize;
    return options;
}

} // namespace

ParseResult ParseCliOptions(const std::vector<std::string>& arguments,
                            const std::string& defaultSource, const std::string& defaultOutput) {
    CliOptions options = Defaults(defaultSource, defaultOutput);
    ParseResult result;

    // Flags that take a value, and where it goes.
    const std::map<std::string, std::function<bool(const std::string&)>> valued = {
        {"--source",
         [&](const std::string& v) { return options.texts[TextField::Text1] = v, true; }},
        {"--output",
         [&](const std::string& v) { return options.texts[TextField::Text2] = v, true; }},
        {"--transition",
         [&](const std::string& v) {
             options.checks[CheckBox::chkUseTrans] = true;
             options.texts[TextField::txtTransitionDuration] = v;
             return true;
         }},
        {"--auto-move",
         [&](const std::string& v) {
             options.checks[CheckBox::chkAutoMove] = true;
             options.texts[TextField::txtRotationDuration] = v;
             return true;
         }},
        {"--bgcolor",
         [&](const std::string& v) { return options.texts[TextField::txtBGColor] = v, true; }},
        {"--border",
         [&](const std::string& v) { return options.texts[TextField::txtBorderSize] = v, true; }},
        {"--media-size",
         [&](const std::string& v) {
             const auto size = MediaSizeFrom(v);
             if (size) {
                 options.mediaSize = *size;
             }
             return size.has_value();
         }},
    };

    for (std::size_t k = 0; k < arguments.size(); ++k) {
        std::string flag = arguments[k];
        std::optional<std::string> inlineValue;
        if (flag.rfind("--", 0) == 0) {
            const auto equals = flag.find('=');
            if (equals != std::string::npos) {
                inlineValue = flag.substr(equals + 1);
                flag.resize(equals);
            }
        }
        if (const auto target = valued.find(flag); target != valued.end()) {
            std::string value;
            if (inlineValue) {
                value = *inlineValue;
            } else if (k + 1 < arguments.size()) {
                value = arguments[++k];
            } else {
                result.error = "missing value for " + flag;
                return result;
            }
            if (!target->second(value)) {
                result.error =
                    "media size must be 0 to 7 or one of the list's entries, not \"" + value + "\"";
                return result;
            }
            continue;
        }
        if (inlineValue) {
            result.error = "unknown option " + arguments[k];
            return result;
        }
        if (flag == "--quiet" || flag == "-q") {
            options.quiet = true;
            continue;
        }
        if (flag == "--help" || flag == "-h") {
            options.help = true;
            continue;
        }
        if (flag == "--version") {
            options.version = true;
            continue;
        }
        bool known = false;
        for (const auto& sw : kSwitches) {
            const bool negativeOnly = std::string_view(sw.on).rfind("--no-", 0) == 0;
            if (flag == sw.on) {
                options.checks[sw.box] = !negativeOnly;
                known = true;
            } else if (sw.off != nullptr && flag == sw.off) {
                options.checks[sw.box] = false;
                known = true;
            }
        }
        if (!known) {
            result.error = "unknown option " + flag;
            return result;
        }
    }
    result.options = std::move(options);
    return result;
}

std::string CliUsage(const std::string& defaultSource, const std::string& defaultOutput) {
    std::string text;
    text += "Usage: vistrelle-cli [OPTION]...\n";
    text += "Turns a folder of pictures and video clips into a browser slideshow: one HTML page\n";
    text += "per media file (show0.html, show1.html, ...) and a closing page.\n\n";
    text += "Options (defaults are the window's starting values):\n";
    text += "  --source DIR         folder that holds the media (default: " + defaultSource + ")\n";
    text +=
        "  --output DIR         folder that receives the pages (default: " + defaultOutput + ")\n";
    text += "  --subdirs            search sub-folders too (default: off)\n";
    text += "  --copy               copy every media file into the output folder (default: off)\n";
    text += "  --shuffle            put the slides into random order (default: off)\n";
    text += "  --fit-width          stretch pictures to the page width (default: off)\n";
    text += "  --no-fit-width\n";
    text += "  --fit-height         stretch pictures to the page height (default: on)\n";
    text += "  --no-fit-height\n";
    text += "  --transition TEXT    transition effect of TEXT seconds (default: on, \"3\")\n";
    text += "  --no-transition      no transition effect\n";
    text +=
        "  --auto-move TEXT     picture pages switch on after TEXT seconds (default: on, \"12\")\n";
    text += "  --no-auto-move       picture pages wait for a click\n";
    text += "  --filename           show the file name under the picture or video (default: off)\n";
    text += "  --bgcolor TEXT       background colour of the pages (default: \"FFFFFF\")\n";
    text += "  --border TEXT        border width of the pictures (default: \"0\")\n";
    text += "  --media-size N       video display size, 0 to 7 or the entry's text (default: 0,\n";
    text += "                       \"Default\"); 1 \"Half size\", 2 \"Double Size\", 3 \"Full "
            "screen\",\n";
    text += "                       4 \"Fit in\", 5 \"1/16 screen\", 6 \"1/4 screen\", 7 \"1/2 "
            "screen\"\n";
    text += "  --quiet              print no log lines\n";
    text += "  --help               show this help and exit\n";
    text += "  --version            show the version and exit\n\n";
    text += "Texts are used as given. Log lines go to standard output, oldest first.\n";
    text += "Exit status: 0 on success, 1 when the build fails, 2 on a usage error.\n";
    return text;
}

} // namespace vistrelle
