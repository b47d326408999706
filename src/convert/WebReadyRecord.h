#pragma once

#include "platform/Platform.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vistrelle {

// How one media file was made web-ready, kept in the web-ready folder between runs so that a
// re-run redoes only what changed.
struct WebReadyEntry {
    enum class Kind { AsIs, Picture, Clip };
    // The source as it was: its identity, size and time of change of its data.
    platform::FileIdentity source;
    std::uint64_t sourceSize = 0;
    std::int64_t sourceModified = 0;
    Kind kind = Kind::AsIs;
    std::uint32_t maxSize = 0;  // the size it was made for
    std::uint32_t longEdge = 0; // the source's longer edge, 0 when not known
    bool browsersShow = false;  // whether the browsers showed the source as it is
    bool thumbnail = false;     // whether a small copy was made beside it
    // The files made, by name in the web-ready folder ("" for no poster), and what the file
    // looked like when made, so that one changed or removed since is made again.
    std::string name;
    std::string poster;
    std::uint64_t madeSize = 0;
    std::int64_t madeModified = 0;
};

// Whether `entry`, made for its own size, is what a run at `maxSize` would make of the same
// (unchanged) source: the same kind of result at the same pixel size.
bool EntryServes(const WebReadyEntry& entry, std::uint32_t maxSize);

// The record of the web-ready folder: one entry per source, read at the start of a run and
// written whole (by replacing) as it goes. A record that is missing, of another version or
// damaged only costs conversions: lines that cannot be read, or that name a file outside the
// folder, are left out.
class WebReadyRecord {
public:
    static WebReadyRecord Read(const std::string& path);
    void Write(const std::string& path) const;

    const WebReadyEntry* Find(const platform::FileLook& source) const;
    void Put(const WebReadyEntry& entry);
    void Remove(const platform::FileIdentity& source);

    const std::unordered_map<platform::FileIdentity, WebReadyEntry, platform::FileIdentityHash>&
    entries() const {
        return entries_;
    }

    // The text of one line and back, for the tests.
    static std::string LineOf(const WebReadyEntry& entry);
    static bool FromLine(std::string_view line, WebReadyEntry& entry);

private:
    std::unordered_map<platform::FileIdentity, WebReadyEntry, platform::FileIdentityHash> entries_;
};

} // namespace vistrelle
