/*
 * Spells a path the way the folders on it list their entries, working from the root down.
 * CanonicalPath lets realpath settle links first, then looks up each name in the folder spelled so
 * far: Spellings returns the entries that FoldedName makes equal to it, and LookAlike chooses
 * among several when none matches exactly. Nothing is remembered between calls, so each call lists
 * the folders again.
 */
#include "CanonicalPath.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace vistrelle::platform::posix {

namespace {

// The small letter of `c`, for the letters FoldedName covers.
char32_t Lower(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) {
        return c + 0x20;
    }
    if (c >= 0x400 && c <= 0x40F) {
        return c + 0x50;
    }
    // Latin Extended-A pairs its letters capital first, except in two stretches.
    const bool oddCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
        c != 0x17F) {
        // Where capitals are even, 0x100 becomes 0x101 and 0x101 stays; in the odd stretches 0x139
        // becomes 0x13A and 0x13A stays.
        return (c % 2 == 1) == oddCapital ? c + 1 : c;
    }
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The entries of `folder` whose names fold to `folded`.
std::vector<std::string> Spellings(const std::string& folder, const std::string& folded) {
    // A folder that cannot be opened gives an empty list, and CanonicalPath then keeps the name it
    // had.
    std::vector<std::string> found;
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return found;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (FoldedName(entry->d_name) == folded) {
            found.emplace_back(entry->d_name);
        }
    }
    ::closedir(listing);
    return found;
}

// Whether the two paths lead to what looks like one folder (see MaybeSameFile).
bool LookAlike(const std::string& a, const std::string& b) {
    // Inode numbers are not compared, as two spellings of one folder may carry different ones;
    // device, size and both times to the nanosecond have to agree instead. A path that stat cannot
    // reach counts as different.
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_size == second.st_size &&
           first.st_mtim.tv_sec == second.st_mtim.tv_sec &&
           first.st_mtim.tv_nsec == second.st_mtim.tv_nsec &&
           first.st_ctim.tv_sec == second.st_ctim.tv_sec &&
           first.st_ctim.tv_nsec == second.st_ctim.tv_nsec;
}

} // namespace

std::string FoldedName(std::string_view name) {
    std::string folded;
    folded.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        const auto lead = static_cast<unsigned char>(name[at]);
        // Only two-byte sequences hold letters that fold here (up to U+07FF).
        if (lead >= 0xC2 && lead <= 0xDF && at + 1 < name.size() &&
            (static_cast<unsigned char>(name[at + 1]) & 0xC0) == 0x80) {
            // The bytes D0 96 give 0x10 << 6 | 0x16 = 0x416, which Lower turns into 0x436 and
            // AppendUtf8 writes back as D0 B6.
            const char32_t c =
                (char32_t{lead} & 0x1F) << 6 | (static_cast<unsigned char>(name[at + 1]) & 0x3F);
            AppendUtf8(folded, Lower(c));
            at += 2;
            continue;
        }
        // Bytes of longer or broken sequences pass through one at a time, so E2 82 AC comes out
        // unchanged.
        folded += lead < 0x80 ? static_cast<char>(Lower(lead)) : name[at];
        ++at;
    }
    return folded;
}

std::string CanonicalPath(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                               &std::free);
    if (!resolved) {
        return path;
    }
    const std::string real = resolved.get();
    std::string canonical;
    // The resolved path starts with a slash, so the first name begins at 1. For "/" alone that
    // name is empty, nothing is appended, and the return value puts the slash back.
    std::size_t at = 1;
    while (at <= real.size()) {
        std::size_t end = real.find('/', at);
        if (end == std::string::npos) {
            end = real.size();
        }
        const std::string name = real.substr(at, end - at);
        at = end + 1;
        if (name.empty()) {
            continue;
        }
        const std::string folder = canonical.empty() ? "/" : canonical;
        const std::vector<std::string> spellings = Spellings(folder, FoldedName(name));
        std::string chosen = name;
        bool listed = false;
        // An exact match wins over folding, which keeps "Photos" and "photos" apart in a folder
        // that holds both.
        for (const auto& spelling : spellings) {
            listed = listed || spelling == name;
        }
        if (!listed) {
            // The file system found the name in a spelling of its own; where several fold
            // alike, the one that looks like what was found.
            std::vector<std::string> alike;
            for (const auto& spelling : spellings) {
                if (spellings.size() == 1 ||
                    LookAlike(canonical + "/" + spelling, canonical + "/" + name)) {
                    alike.push_back(spelling);
                }
            }
            // No look-alike, or more than one, settles nothing, so the name stays as realpath gave
            // it.
            if (alike.size() == 1) {
                chosen = alike.front();
            }
        }
        canonical += "/" + chosen;
    }
    return canonical.empty() ? "/" : canonical;
}

} // namespace vistrelle::platform::posix
