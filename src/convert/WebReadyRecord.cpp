#include "convert/WebReadyRecord.h"

#include "platform/ReadOnlyFile.h"
#include "util/Failure.h"
#include "util/LineEscape.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>
#include <vector>

namespace vistrelle {

namespace {

constexpr std::string_view kVersion = "vistrelle-web-ready 3";
// A record larger than this is not one this program wrote for any folder it could read.
constexpr std::uint64_t kLargestRecord = 512u * 1024 * 1024;
// Nor a line longer than this: three names of at most 255 bytes, each at most thrice as long
// escaped, and the numbers.
constexpr std::size_t kLongestLine = 4096;

constexpr char kKinds[] = {'a', 'p', 'c'};

// A file name of the web-ready folder itself: one component, never "." or "..".
bool Unescape(std::string_view text, std::string& name, bool mayBeEmpty) {
    if (!LineUnescaped(text, name)) {
        return false;
    }
    if (name.empty()) {
        return mayBeEmpty;
    }
    return name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

template <typename Number> bool ReadNumber(std::string_view text, Number& number) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

} // namespace

bool EntryServes(const WebReadyEntry& entry, std::uint32_t maxSize) {
    const bool browsersShow = entry.browsersShow;
    const bool fitsBoth =
        entry.longEdge != 0 && entry.longEdge <= maxSize && entry.longEdge <= entry.maxSize;
    switch (entry.kind) {
    case WebReadyEntry::Kind::AsIs:
        // Copied as it is: still right while it fits (or where its size was never known).
        return browsersShow && (entry.longEdge == 0 || entry.longEdge <= maxSize);
    case WebReadyEntry::Kind::Picture:
        // Converted for its format alone, not shrunk, it comes out the same at any size it fits.
        return entry.maxSize == maxSize || (!browsersShow && fitsBoth);
    case WebReadyEntry::Kind::Clip:
        return entry.maxSize == maxSize || fitsBoth;
    }
    return false;
}

std::string WebReadyRecord::LineOf(const WebReadyEntry& entry) {
    std::string line;
    for (const std::uint64_t number : {entry.source.device, entry.source.inode, entry.sourceSize,
                                       static_cast<std::uint64_t>(entry.sourceModified)}) {
        line += std::to_string(number);
        line += '\t';
    }
    line += kKinds[static_cast<int>(entry.kind)];
    line += entry.browsersShow ? "\t1" : "\t0";
    line += entry.thumbnail ? "\t1\t" : "\t0\t";
    line += std::to_string(entry.maxSize) + '\t' + std::to_string(entry.longEdge) + '\t' +
            std::to_string(entry.madeSize) + '\t' +
            std::to_string(static_cast<std::uint64_t>(entry.madeModified)) + '\t';
    AppendLineEscaped(line, entry.name);
    line += '\t';
    AppendLineEscaped(line, entry.poster);
    return line;
}

bool WebReadyRecord::FromLine(std::string_view line, WebReadyEntry& entry) {
    std::vector<std::string_view> fields;
    for (std::size_t from = 0;;) {
        const auto tab = line.find('\t', from);
        fields.push_back(line.substr(from, tab == std::string_view::npos ? tab : tab - from));
        if (tab == std::string_view::npos) {
            break;
        }
        from = tab + 1;
    }
    if (fields.size() != 13 || fields[4].size() != 1 || (fields[5] != "0" && fields[5] != "1") ||
        (fields[6] != "0" && fields[6] != "1")) {
        return false;
    }
    std::uint64_t modified = 0;
    std::uint64_t made = 0;
    bool read = ReadNumber(fields[0], entry.source.device) &&
                ReadNumber(fields[1], entry.source.inode) &&
                ReadNumber(fields[2], entry.sourceSize) && ReadNumber(fields[3], modified) &&
                ReadNumber(fields[7], entry.maxSize) && ReadNumber(fields[8], entry.longEdge) &&
                ReadNumber(fields[9], entry.madeSize) && ReadNumber(fields[10], made) &&
                Unescape(fields[11], entry.name, false) && Unescape(fields[12], entry.poster, true);
    entry.browsersShow = fields[5] == "1";
    entry.thumbnail = fields[6] == "1";
    entry.sourceModified = static_cast<std::int64_t>(modified);
    entry.madeModified = static_cast<std::int64_t>(made);
    bool known = false;
    for (int k = 0; k < 3; ++k) {
        if (fields[4][0] == kKinds[k]) {
            entry.kind = static_cast<WebReadyEntry::Kind>(k);
            known = true;
        }
    }
    return read && known;
}

WebReadyRecord WebReadyRecord::Read(const std::string& path) {
    WebReadyRecord record;
    // Outside input like any file of the folder: a link is not followed (it could lead to a
    // device that never ends), a FIFO is not waited on, and no more is read than a record
    // could hold, a line at a time.
    std::optional<platform::ReadOnlyFile> file;
    try {
        file.emplace(path, platform::ReadOnlyFile::Links::Refused);
    } catch (const Failure&) {
        return record;
    }
    const std::uint64_t size = std::min<std::uint64_t>(file->Size(), kLargestRecord);
    std::vector<std::uint8_t> chunk(std::size_t{1} << 16);
    std::string line;
    bool first = true;
    for (std::uint64_t at = 0; at < size;) {
        std::size_t got = 0;
        try {
            got = file->ReadAt(at, std::span(chunk).first(static_cast<std::size_t>(
                                       std::min<std::uint64_t>(chunk.size(), size - at))));
        } catch (const Failure&) {
            break;
        }
        if (got == 0) {
            break;
        }
        at += got;
        for (std::size_t k = 0; k < got; ++k) {
            const char c = static_cast<char>(chunk[k]);
            if (c != '\n') {
                if (line.size() < kLongestLine) {
                    line += c;
                }
                continue;
            }
            if (first) {
                if (line != kVersion) {
                    return record;
                }
                first = false;
            } else if (WebReadyEntry entry; line.size() < kLongestLine && FromLine(line, entry)) {
                record.entries_[entry.source] = std::move(entry);
            }
            line.clear();
        }
    }
    return record;
}

void WebReadyRecord::Write(const std::string& path) const {
    std::string text(kVersion);
    text += '\n';
    for (const auto& [identity, entry] : entries_) {
        text += LineOf(entry);
        text += '\n';
    }
    platform::WriteFileReplacing(path, {text});
}

const WebReadyEntry* WebReadyRecord::Find(const platform::FileLook& source) const {
    const auto found = entries_.find(source.identity);
    if (found == entries_.end() || found->second.sourceSize != source.size ||
        found->second.sourceModified != source.modified) {
        return nullptr;
    }
    return &found->second;
}

void WebReadyRecord::Put(const WebReadyEntry& entry) {
    entries_[entry.source] = entry;
}

void WebReadyRecord::Remove(const platform::FileIdentity& source) {
    entries_.erase(source);
}

} // namespace vistrelle
