/*
 * Keeps the set of files that runs put into an output folder, and turns it into text and back.
 * Pages go in as runs of numbers through AddPages, other files through AddName, which turns away
 * names that Listable refuses or that are already held. Text writes a version line and then one
 * line for each entry. FromText rebuilds the set through the same two methods, so a name read from
 * disk passes the same check as one a run adds.
 */
#include "slideshow/ShowFiles.h"

#include "convert/WebReadyPass.h"
#include "slideshow/FileTools.h"
#include "slideshow/ShowScript.h"
#include "util/AsciiCase.h"
#include "util/LineEscape.h"
#include "util/PathText.h"

#include <charconv>

namespace vistrelle {

namespace {

// FromText compares the first line with this exactly, so a change to the line format needs a new
// text here, or lists already on disk would be read by the new rules.
constexpr std::string_view kVersion = "vistrelle show files 1";
// No run has pages of more digits: n is a 32-bit count.
constexpr std::int16_t kWidestPage = 10;

bool IsDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

template <typename Number> bool ReadNumber(std::string_view text, Number& number) {
    // from_chars accepts a minus sign for signed types, so the digits are checked first. A number
    // too large for its type, such as 40000 for an int16, comes back as an error and is refused,
    // not cut down.
    if (!IsDigits(text)) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

// The fields of a line, split at single spaces; the last one takes the rest of the line.
std::vector<std::string_view> Fields(std::string_view line, std::size_t count) {
    // Fewer than `count` fields come back when the line runs out of spaces; FromText checks for
    // that. With a count of 2, "file a b.mp4" gives "file" and "a b.mp4", so a name keeps its
    // spaces.
    std::vector<std::string_view> fields;
    while (fields.size() + 1 < count) {
        const auto space = line.find(' ');
        if (space == std::string_view::npos) {
            break;
        }
        fields.push_back(line.substr(0, space));
        line.remove_prefix(space + 1);
    }
    fields.push_back(line);
    return fields;
}

// "index.html", or "index" and digits and ".html".
bool IsOverviewName(std::string_view name) {
    if (!name.starts_with("index") || !name.ends_with(".html")) {
        return false;
    }
    // The two fixed ends have 5 characters each and cannot overlap, so the size is at least 10 and
    // the subtraction cannot wrap: "index12.html" leaves "12".
    const std::string_view number = name.substr(5, name.size() - 10);
    return number.empty() || IsDigits(number);
}

// "slides" and a number as ShowListPieceName writes it (no leading zero) and ".js".
bool IsShowListPiece(std::string_view name) {
    if (!name.starts_with("slides") || !name.ends_with(".js")) {
        return false;
    }
    const std::string_view number = name.substr(6, name.size() - 9);
    return IsDigits(number) && (number == "0" || number.front() != '0');
}

} // namespace

std::string ShowFiles::PageName(std::int16_t width, std::uint64_t number) {
    return "show" + FileTools::PadNumber(std::to_string(number), width) + ".html";
}

bool ShowFiles::Listable(std::string_view name) {
    if (name == kShowScriptName || IsOverviewName(name) || IsShowListPiece(name)) {
        return true;
    }
    const std::string folder = std::string(WebReadyPass::kFolderName) + "/";
    // The loop below ends when nothing follows a slash, so it would let a trailing slash through;
    // that is refused here.
    if (!name.starts_with(folder) || name.ends_with("/") ||
        name.substr(folder.size()) == WebReadyPass::kRecordName) {
        return false;
    }
    // Nothing that leads out of the folder, or that the system would read as more than a name
    // (on Windows a drive, a stream or a separator of its own).
    for (std::string_view rest = name; !rest.empty();) {
        const auto slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part.empty() || part == "." || part == ".." ||
            (kSeparator == '\\' && part.find_first_of("\\:") != std::string_view::npos)) {
            return false;
        }
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    return name.find('\0') == std::string_view::npos;
}

void ShowFiles::AddPages(std::int16_t width, std::uint64_t first, std::uint64_t last,
                         std::int64_t planned) {
    // Only the last entry can grow: 1 to 40 followed by 41 to 41 becomes 1 to 41, while a gap,
    // another width or another time starts a new entry. The order of `first` and `last` is not
    // checked here; FromText checks it before it calls.
    if (!pages_.empty()) {
        Pages& previous = pages_.back();
        if (previous.width == width && previous.planned == planned && previous.last + 1 == first) {
            previous.last = last;
            return;
        }
    }
    pages_.push_back({width, first, last, planned});
}

void ShowFiles::AddName(std::string name, std::int64_t planned) {
    // Listable is asked first so that a refused name never enters folded_, where HoldsName would
    // find it. The first entry of a name wins: adding it again in another letter case or with
    // another time changes nothing.
    if (!Listable(name) || !folded_.insert(FoldedAscii(name)).second) {
        return;
    }
    names_.push_back({std::move(name), planned});
}

bool ShowFiles::HoldsPage(std::int16_t width, std::uint64_t number) const {
    for (const Pages& pages : pages_) {
        // The width has to match too, because the same number padded to another width is another
        // file.
        if (pages.width == width && pages.first <= number && number <= pages.last) {
            return true;
        }
    }
    return false;
}

bool ShowFiles::HoldsName(std::string_view name) const {
    return folded_.contains(FoldedAscii(name));
}

std::string ShowFiles::Text() const {
    std::string text(kVersion);
    text += '\n';
    // Pages 1 to 12 of width 2 give "pages 2 1 12" when written, and "planned-pages 5 2 1 12" when
    // planned by a run that began at 5.
    for (const Pages& pages : pages_) {
        text +=
            pages.planned == 0 ? "pages " : "planned-pages " + std::to_string(pages.planned) + ' ';
        text += std::to_string(pages.width) + ' ' + std::to_string(pages.first) + ' ' +
                std::to_string(pages.last) + '\n';
    }
    for (const Name& name : names_) {
        text += name.planned == 0 ? "file " : "planned-file " + std::to_string(name.planned) + ' ';
        AppendLineEscaped(text, name.name);
        text += '\n';
    }
    return text;
}

ShowFiles ShowFiles::FromText(std::string_view text) {
    ShowFiles files;
    const auto lineEnd = text.find('\n');
    if (lineEnd == std::string_view::npos || text.substr(0, lineEnd) != kVersion) {
        return files;
    }
    text.remove_prefix(lineEnd + 1);
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (end == std::string_view::npos) {
            break; // a line cut short
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const auto space = line.find(' ');
        const std::string_view kind = line.substr(0, space);
        const bool planned = kind.starts_with("planned-");
        const std::string_view what = planned ? kind.substr(8) : kind;
        // The kind itself counts as a field, so "planned-pages" needs five: kind, time, width,
        // first and last. An unknown kind may pass this test, but neither branch below takes it.
        const std::size_t count = (what == "pages" ? 4 : 2) + (planned ? 1 : 0);
        const std::vector<std::string_view> fields = Fields(line, count);
        if (fields.size() != count) {
            continue;
        }
        std::int64_t since = 0;
        // A time of 0 would turn a planned entry into a written one, so such a line is dropped.
        if (planned && (!ReadNumber(fields[1], since) || since <= 0)) {
            continue;
        }
        const std::size_t at = planned ? 2 : 1;
        if (what == "pages") {
            std::int16_t width = 0;
            std::uint64_t first = 0;
            std::uint64_t last = 0;
            if (ReadNumber(fields[at], width) && width >= 1 && width <= kWidestPage &&
                ReadNumber(fields[at + 1], first) && ReadNumber(fields[at + 2], last) &&
                first <= last) {
                // The last number must fit the width: for width 2 `numbers` becomes 100, so 99
                // passes and 100 does not. The limit on the width keeps this product far below
                // what 64 bits hold.
                std::uint64_t numbers = 1;
                for (std::int16_t k = 0; k < width; ++k) {
                    numbers *= 10;
                }
                if (last < numbers) {
                    files.AddPages(width, first, last, since);
                }
            }
        } else if (what == "file") {
            std::string name;
            if (LineUnescaped(fields[at], name)) {
                files.AddName(std::move(name), since);
            }
        }
    }
    return files;
}

} // namespace vistrelle
