#include "cli/CliOptions.h"

#include "convert/ClipConverter.h"
#include "convert/PictureConverter.h"
#include "util/MaxSize.h"
#include "util/StartingValues.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

namespace vistrelle {

namespace {

enum class Takes { Nothing, Value };
enum class Effect {
    Tick,
    Clear,
    SetText,
    SetMediaSize,
    ClassicPages,
    Check,
    Strict,
    Open,
    Quiet,
    Help,
    Version
};

// One row of the table. The box matters just for Tick and Clear and the field just for SetText;
// other rows leave them value-initialized, which means nothing there.
struct Flag {
    std::string_view name;
    std::string_view shortName; // "" when there is none
    Takes takes = Takes::Nothing;
    std::string_view valueName; // how the help names the value
    Effect effect = Effect::Quiet;
    CheckBox box{};
    TextField field{};
    std::string_view help;
    // For a flag that takes one of a few words, each word a row of its own ("--order taken",
    // "--order search"): this row's word, split from the name given in the table.
    std::string_view word = {};
};

// The settings' flags, in the settings table's order. A setting without a flag of some kind
// has "" there; those rows are dropped below.
#define VISTRELLE_CHECK_FLAGS(name, starting, flag, help, offFlag, offHelp)                        \
    {flag, "", Takes::Nothing, "", Effect::Tick, CheckBox::name, {}, help},                        \
        {offFlag, "", Takes::Nothing, "", Effect::Clear, CheckBox::name, {}, offHelp},
// The ticks argument is not stored in the row; Apply and DefaultOf look it up through SettingOf.
#define VISTRELLE_TEXT_FLAG(name, starting, flag, valueName, help, ticks)                          \
    {flag, "", Takes::Value, valueName, Effect::SetText, {}, TextField::name, help},
// A check box gives two rows, one that ticks and one that clears, and a text field gives one. Rows
// with an empty name are still in here.
constexpr Flag kSettingRows[] = {VISTRELLE_SETTINGS(VISTRELLE_CHECK_FLAGS, VISTRELLE_TEXT_FLAG)};
#undef VISTRELLE_CHECK_FLAGS
#undef VISTRELLE_TEXT_FLAG

// The list's flag and the flags of the tool itself, listed after the settings'.
constexpr Flag kToolFlags[] = {
    {kMediaSizeSetting.flag,
     "",
     Takes::Value,
     kMediaSizeSetting.valueName,
     Effect::SetMediaSize,
     {},
     {},
     kMediaSizeSetting.help},
    {"--classic-pages",
     "",
     Takes::Nothing,
     "",
     Effect::ClassicPages,
     {},
     {},
     "write the pages exactly in the classic format, for the old\n"
     "browser: their video pages play only in the old player"},
    {"--check",
     "",
     Takes::Nothing,
     "",
     Effect::Check,
     {},
     {},
     "make no slideshow: print what each media file is and where\n"
     "it will not show and why, one line per file, and write nothing"},
    {"--strict",
     "",
     Takes::Nothing,
     "",
     Effect::Strict,
     {},
     {},
     "exit with status 1 when a file could not be made web-ready\n"
     "(after the closing page is written)"},
    {"--open",
     "",
     Takes::Nothing,
     "",
     Effect::Open,
     {},
     {},
     "once the show is made, open its first page with the desktop's\n"
     "application for HTML files"},
    {"--quiet", "-q", Takes::Nothing, "", Effect::Quiet, {}, {}, "print no log lines"},
    {"--help", "-h", Takes::Nothing, "", Effect::Help, {}, {}, "show this help and exit"},
    {"--version", "", Takes::Nothing, "", Effect::Version, {}, {}, "show the version and exit"},
};

// Used both for counting and for copying below; the two must agree, or the array's size would not
// fit its contents.
constexpr bool IsFlag(const Flag& row) {
    return !row.name.empty();
}

// The array needs its size before it is filled, so the named setting rows are counted first.
constexpr std::size_t kFlagCount =
    std::count_if(std::begin(kSettingRows), std::end(kSettingRows), IsFlag) + std::size(kToolFlags);

constexpr std::array<Flag, kFlagCount> kFlags = [] {
    std::array<Flag, kFlagCount> flags{};
    auto end =
        std::copy_if(std::begin(kSettingRows), std::end(kSettingRows), flags.begin(), IsFlag);
    // The tool's flags go in right behind the last setting row kept, which fills the array
    // exactly.
    std::copy(std::begin(kToolFlags), std::end(kToolFlags), end);
    for (Flag& flag : flags) {
        // "--order taken" becomes the name "--order" and the word "taken". The word is cut out
        // first, since shortening the name would lose it.
        if (const auto space = flag.name.find(' '); space != std::string_view::npos) {
            flag.word = flag.name.substr(space + 1);
            flag.name = flag.name.substr(0, space);
        }
    }
    return flags;
}();

// Runs in the static_assert below, so a bad row stops the build instead of showing up when the
// tool runs.
constexpr bool FlagsAreSound() {
    for (std::size_t i = 0; i < kFlags.size(); ++i) {
        // Both sides are true in the two bad cases: a value without a name for it, and a name
        // without a value.
        if ((kFlags[i].takes == Takes::Value) == kFlags[i].valueName.empty()) {
            return false; // the help names a value exactly when the flag takes one
        }
        if (!kFlags[i].word.empty() && kFlags[i].takes == Takes::Value) {
            return false; // a flag of words takes one of them, not a value of its own
        }
        // Comparing each row with the ones before it covers every pair once. Two rows may share a
        // name if both have words and the words differ.
        for (std::size_t j = 0; j < i; ++j) {
            // Once each, and a flag of words is one of words in every row.
            if (kFlags[i].name == kFlags[j].name &&
                (kFlags[i].word == kFlags[j].word || kFlags[i].word.empty() ||
                 kFlags[j].word.empty())) {
                return false;
            }
        }
    }
    return true;
}
static_assert(FlagsAreSound(), "every flag is listed once, with a value name when it takes one");

// The row of the flag `name` for `word`, for a flag of words.
const Flag* FindWord(std::string_view name, std::string_view word) {
    // The word must match exactly, including case; null tells the caller to report the words that
    // are allowed.
    const auto found = std::find_if(kFlags.begin(), kFlags.end(), [&](const Flag& flag) {
        return flag.name == name && flag.word == word;
    });
    return found != kFlags.end() ? &*found : nullptr;
}

// "must be taken or search": the words of the flag `name`.
std::string WordsOf(std::string_view name) {
    std::string words;
    // Words come in table order, joined by " or ", so two rows give "taken or search".
    for (const Flag& flag : kFlags) {
        if (flag.name == name) {
            words += (words.empty() ? "" : " or ") + std::string(flag.word);
        }
    }
    return words;
}

// The column where the help of every flag starts.
constexpr std::size_t kHelpColumn = 23;

// Gives the first row with that long or short name, or null. For a flag of words this is merely
// one of its rows, enough to show that a word must follow; FindWord then picks the right one. The
// test for an empty short name keeps an empty argument from matching flags that have none.
const Flag* FindFlag(std::string_view name) {
    const auto found = std::find_if(kFlags.begin(), kFlags.end(), [&](const Flag& flag) {
        return flag.name == name || (!flag.shortName.empty() && flag.shortName == name);
    });
    return found != kFlags.end() ? &*found : nullptr;
}

// Accepts an entry's exact text or its index. Entries are tried first, so one that was itself a
// single digit would win over the index.
std::optional<int> MediaSizeFrom(const std::string& value) {
    for (std::size_t k = 0; k < kMediaSizeEntries.size(); ++k) {
        if (value == kMediaSizeEntries[k]) {
            return static_cast<int>(k);
        }
    }
    // One digit exactly: "3" gives 3, while "8", "03" and an empty value give nothing.
    if (value.size() == 1 && value[0] >= '0' && value[0] <= '7') {
        return value[0] - '0';
    }
    return std::nullopt;
}

// The state before any flag is applied, used for parsing and for the help alike.
CliOptions Defaults(const std::string& source, const std::string& output) {
    CliOptions options;
    for (const auto box : kCheckBoxes) {
        options.checks[box] = StartingCheck(box);
    }
    for (const auto field : kTextFields) {
        options.texts[field] = std::string(StartingText(field));
    }
    // These two must follow the loop, which would otherwise put the table's starting texts over
    // the caller's folders.
    options.texts[TextField::Text1] = source;
    options.texts[TextField::Text2] = output;
    options.mediaSize = kMediaSizeSetting.starting;
    return options;
}

// What the flag does to `options`; an error text when its value will not do.
std::string Apply(const Flag& flag, const std::string& value, CliOptions& options) {
    switch (flag.effect) {
    case Effect::Tick:
        options.checks[flag.box] = true;
        break;
    case Effect::Clear:
        options.checks[flag.box] = false;
        break;
    case Effect::SetText:
        // The window takes any text and says so in the log; a flag is refused at once.
        if (flag.field == TextField::txtMaxSize && !ParseMaxSize(value)) {
            return MaxSizeProblem(value);
        }
        options.texts[flag.field] = value;
        if (const auto box = SettingOf(flag.field).ticks) {
            options.checks[*box] = true;
        }
        break;
    case Effect::SetMediaSize:
        if (const auto size = MediaSizeFrom(value)) {
            options.mediaSize = *size;
        } else {
            return "must be 0 to 7 or one of the list's entries, not \"" + value + "\"";
        }
        break;
    case Effect::ClassicPages:
        options.classicPages = true;
        break;
    case Effect::Check:
        options.check = true;
        break;
    case Effect::Strict:
        options.strict = true;
        break;
    case Effect::Open:
        options.open = true;
        break;
    case Effect::Quiet:
        options.quiet = true;
        break;
    case Effect::Help:
        options.help = true;
        break;
    case Effect::Version:
        options.version = true;
        break;
    }
    return {};
}

const char* OnOff(bool on) {
    return on ? "on" : "off";
}

// The starting value a flag changes, as the help shows it; "" for a flag that only turns
// something off or whose help says it already.
std::string DefaultOf(const Flag& flag, const CliOptions& defaults) {
    switch (flag.effect) {
    case Effect::Tick:
        return std::string(" (default: ") + OnOff(defaults.checks.at(flag.box)) + ")";
    case Effect::SetText: {
        const TextFieldSetting& setting = SettingOf(flag.field);
        const std::string& text = defaults.texts.at(flag.field);
        if (setting.valueName == "DIR") {
            return " (default: " + text + ")"; // a path, shown as this machine gives it
        }
        std::string shown = " (default: ";
        if (setting.ticks) {
            shown += std::string(OnOff(defaults.checks.at(*setting.ticks))) + ", ";
        }
        // A number stands as it is; a text is quoted, as it is used as given.
        if (setting.valueName != "TEXT") {
            return shown + text + ")";
        }
        return shown + "\"" + text + "\")";
    }
    case Effect::Clear:
    case Effect::SetMediaSize:
    case Effect::ClassicPages:
    case Effect::Check:
    case Effect::Strict:
    case Effect::Open:
    case Effect::Quiet:
    case Effect::Help:
    case Effect::Version:
        break;
    }
    return {};
}

// One flag's lines: the flag and its value's name, then its help from the help column on.
std::string HelpLines(const Flag& flag, const CliOptions& defaults) {
    // The left part is put together first, because its length decides the padding. A flag with a
    // word shows both, as they are typed.
    std::string text = "  " + std::string(flag.name);
    if (!flag.word.empty()) {
        text += " " + std::string(flag.word);
    }
    if (!flag.shortName.empty()) {
        text += ", " + std::string(flag.shortName);
    }
    if (flag.takes == Takes::Value) {
        text += " " + std::string(flag.valueName);
    }
    // Without a help text the default is left out too.
    if (flag.help.empty()) {
        return text + "\n";
    }
    // Pads to the help column but adds at least one space. "  --quiet, -q" has 13 characters and
    // gets 10 spaces; a left part of 23 or more gets a single one, and its help starts further
    // right.
    text.resize(std::max(text.size() + 1, kHelpColumn), ' ');
    // A line break inside the help is followed by a full column of spaces, so the next line starts
    // where the help does.
    for (const char c : flag.help) {
        text += c;
        if (c == '\n') {
            text.append(kHelpColumn, ' ');
        }
    }
    return text + DefaultOf(flag, defaults) + "\n";
}

} // namespace

// The options are put into the result just at the end, after all arguments have passed; on an
// error the result carries the message instead. Asking for help or the version does not stop the
// loop, so a bad argument after it is still an error.
ParseResult ParseCliOptions(const std::vector<std::string>& arguments,
                            const std::string& defaultSource, const std::string& defaultOutput) {
    CliOptions options = Defaults(defaultSource, defaultOutput);
    ParseResult result;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        std::string name = arguments[k];
        std::optional<std::string> inlineValue;
        // Only long flags are split at "=", so "-q=x" is looked up whole and is unknown. The first
        // "=" counts, which lets a value contain others: "--max-size=800" gives "--max-size" and
        // "800".
        if (name.rfind("--", 0) == 0) {
            const auto equals = name.find('=');
            if (equals != std::string::npos) {
                inlineValue = name.substr(equals + 1);
                name.resize(equals);
            }
        }
        const Flag* flag = FindFlag(name);
        if (flag == nullptr) {
            // Shows the argument as typed, since the name may have lost its "=" part by now.
            result.error = "unknown option " + arguments[k];
            return result;
        }
        std::string value;
        // Any row of the flag tells that a word is needed. Once the word is known, the row is
        // swapped for the one that carries the effect to apply.
        if (!flag->word.empty()) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (k + 1 < arguments.size()) {
                // The next argument is taken whatever it looks like, even if it starts with
                // dashes, and the step keeps it from being read as a flag.
                value = arguments[++k];
            } else {
                result.error = name + ": needs a value, " + WordsOf(name);
                return result;
            }
            flag = FindWord(name, value);
            if (flag == nullptr) {
                result.error = name + ": must be " + WordsOf(name) + ", not \"" + value + "\"";
                return result;
            }
        } else if (flag->takes == Takes::Nothing && inlineValue) {
            result.error = name + ": takes no value";
            return result;
        }
        // Rows with words never get here with a value to fetch, as FlagsAreSound rules that out.
        // An inline value may be empty: "--name=" passes an empty text, which is not the same as a
        // missing one.
        if (flag->takes == Takes::Value) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (k + 1 < arguments.size()) {
                value = arguments[++k];
            } else {
                result.error = name + ": needs a value";
                return result;
            }
        }
        // Applied at once, before the next argument is read, which is what makes the order of the
        // flags count.
        if (std::string error = Apply(*flag, value, options); !error.empty()) {
            result.error = name + ": " + error;
            return result;
        }
    }
    result.options = std::move(options);
    return result;
}

// Asks the converters at the time of the call, so the text tells what this build and this machine
// can do. An empty picture engine name or no clip engine means that those files are copied
// unchanged.
std::string WebReadyEngines() {
    const std::string pictures = PictureEngine();
    const auto clips = ClipEngine();
    std::string text = "Web-ready copies: pictures ";
    text += pictures.empty() ? "are copied as they are (this build has no libvips)"
                             : "through " + pictures;
    text += ";\nclips ";
    text += clips ? "through " + *clips
                  : "are copied as they are (no ffmpeg program found, or this build cannot run "
                    "one)";
    return text + ".";
}

std::string CliUsage(const std::string& defaultSource, const std::string& defaultOutput) {
    // Built from the caller's folders just as in parsing, so the defaults shown are those a run
    // without flags would use.
    const CliOptions defaults = Defaults(defaultSource, defaultOutput);
    std::string text;
    text += "Usage: vistrelle-cli [OPTION]...\n";
    text += "Turns a folder of pictures and video clips into a browser slideshow: one HTML page\n";
    text += "per media file (show0.html, show1.html, ...) and a closing page.\n\n";
    text += "Options (defaults are the window's starting values):\n";
    // Table order is help order: the settings first, then the tool's own flags.
    for (const Flag& flag : kFlags) {
        text += HelpLines(flag, defaults);
    }
    text += "\nTexts are used as given; a relative DIR is taken from the current folder.\n";
    text += "Log lines go to standard output, oldest first.\n";
    text += "Exit status: 0 on success, 1 when the build fails, 2 on a usage error.\n";
    text += "\n" + WebReadyEngines() + "\n";
    return text;
}

} // namespace vistrelle
