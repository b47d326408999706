/*
 * Turns counts of files into a few plain sentences: what browsers will not show or will play
 * without sound, what the search left out, and which settings would search it. Add and
 * AddUnsearched gather the counts by label, and Text reads them without changing them, so it
 * reports what was added before the call. Browsers are carried as bits, 1 for Chromium and 2 for
 * Firefox.
 */
#include "media/MediaSummary.h"

#include "media/BrowserSupport.h"
#include "util/AsciiCase.h"
#include "util/PathText.h"

#include <algorithm>

namespace vistrelle {

namespace {

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

std::size_t Total(const auto& groups) {
    std::size_t total = 0;
    for (const auto& group : groups) {
        total += group.count;
    }
    return total;
}

// "2 AVI (MPEG-4 Part 2), 1 MOV (HEVC)": most first, equal counts by name, so the line is
// the same however the files were read.
std::string Listed(auto groups) {
    // The groups are a copy, so sorting leaves the caller's order alone. Labels were merged while
    // counting, so no two groups tie on both count and label.
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
        return a.count != b.count ? a.count > b.count : a.label < b.label;
    });
    std::string text;
    for (const auto& group : groups) {
        if (!text.empty()) {
            text += ", ";
        }
        text += std::to_string(group.count) + " " + group.label;
    }
    return text;
}

std::string Noun(std::size_t count, bool clips) {
    return std::string(clips ? "clip" : "picture") + (count == 1 ? "" : "s");
}

// Callers pass 1, 2 or 3; whatever is neither 3 nor 1 reads as Firefox.
std::string Browsers(unsigned browsers) {
    if (browsers == 3) {
        return "Chromium or Firefox";
    }
    return browsers == 1 ? "Chromium" : "Firefox";
}

// "1 HEIC picture is not searched." for one extension, "3 pictures are not searched: 2 HEIC,
// 1 TIFF." for more.
std::string NotSearched(const auto& groups, bool clips) {
    if (groups.empty()) {
        return {};
    }
    const std::size_t total = Total(groups);
    // The verb follows the number of files, not of labels: three files of the one label TIFF give
    // "3 TIFF pictures are not searched."
    const char* verb = total == 1 ? " is" : " are";
    if (groups.size() == 1) {
        return std::to_string(total) + " " + groups[0].label + " " + Noun(total, clips) + verb +
               " not searched.";
    }
    return std::to_string(total) + " " + Noun(total, clips) + verb +
           " not searched: " + Listed(groups) + ".";
}

// "MP4", "MP4 and WEBM", "MP4, WEBM and WEBP".
std::string Enumerated(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k) {
        // The first name is tested before the last, as a lone name is both and needs no separator.
        text += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
    }
    return text;
}

// What would search the formats left out: "Include today's formats (--modern-formats)
// searches MP4 and WEBM; Make it web-ready (--web-ready) searches HEIC." The window's caption
// and the tool's flag, as the line is the same in both.
std::string WhatSearches(const std::vector<std::string>& today,
                         const std::vector<std::string>& webReady) {
    std::string text;
    if (!today.empty()) {
        text = "Include today's formats (--modern-formats) searches " + Enumerated(today);
    }
    if (!webReady.empty()) {
        text += (text.empty() ? "" : "; ") +
                std::string("Make it web-ready (--web-ready) searches ") + Enumerated(webReady);
    }
    return text.empty() ? text : text + ".";
}

} // namespace

// Adds one file to the sentence with the same clips, silent and browsers, and there to the group
// with this label, creating either when absent. So there is at most one sentence per combination,
// and Text can stop at the first match. The kind passed in must have no groups yet, as it becomes
// the new sentence itself.
void MediaSummary::Count(std::vector<Sentence>& into, const Sentence& kind,
                         const std::string& label) {
    auto sentence = std::find_if(into.begin(), into.end(), [&](const Sentence& s) {
        return s.clips == kind.clips && s.silent == kind.silent && s.browsers == kind.browsers;
    });
    if (sentence == into.end()) {
        into.push_back(kind);
        // push_back may move the elements and invalidate the iterator, so it is taken again.
        sentence = into.end() - 1;
    }
    auto group = std::find_if(sentence->groups.begin(), sentence->groups.end(),
                              [&](const Group& g) { return g.label == label; });
    if (group == sentence->groups.end()) {
        // Starts at 0 because the increment below counts the file in both cases.
        sentence->groups.push_back({label, 0});
        group = sentence->groups.end() - 1;
    }
    ++group->count;
}

// Counts a file at most once, and not at all when neither browser refuses it or drops its sound.
// Whether it is a clip goes by the extension alone, even where info says otherwise.
void MediaSummary::Add(std::string_view path, const MediaInfo& info) {
    Sentence kind;
    kind.clips = IsVideoExtension(FoldedAscii(ExtensionOf(path)));
    unsigned silent = 0;
    for (const Browser browser : {Browser::Chromium, Browser::Firefox}) {
        const Showing showing = SupportIn(browser, info).showing;
        const unsigned bit = browser == Browser::Chromium ? 1u : 2u;
        if (showing == Showing::DoesNotShow) {
            kind.browsers |= bit;
        } else if (showing == Showing::WithoutSound) {
            silent |= bit;
        }
    }
    if (kind.browsers == 0 && silent == 0) {
        return;
    }
    std::string label;
    if (info.kind == FileKind::Unknown || info.kind == FileKind::Unreadable) {
        // The extension stands in for a format here: an unreadable clip.mov is labelled "MOV
        // (unreadable)".
        label = Upper(ExtensionOf(path)) +
                (info.kind == FileKind::Unknown ? " (unknown)" : " (unreadable)");
    } else if (info.kind == FileKind::Picture) {
        label = std::string(PictureFormatName(info.picture));
    } else if (kind.browsers == 0) {
        // Missing sound is reported only when no browser refuses the file. If both play it mute,
        // browsers becomes 3 and the label names the audio codec, as that is what fails. If
        // Firefox refuses it and Chromium plays it mute, it is counted under Firefox alone, by its
        // video codec.
        kind.silent = true;
        kind.browsers = silent;
        label = std::string(ContainerName(info.container)) + " (" +
                (info.audio == AudioCodec::Unknown && !info.audioTag.empty()
                     ? info.audioTag
                     : std::string(AudioCodecName(info.audio))) +
                ")";
    } else {
        // An unknown codec is labelled with its tag, if it has one, so that different ones stay
        // apart in the counts.
        label = std::string(ContainerName(info.container)) + " (" +
                (info.video == VideoCodec::Unknown && !info.videoTag.empty()
                     ? info.videoTag
                     : std::string(VideoCodecName(info.video))) +
                ")";
    }
    Count(failing_, kind, label);
}

void MediaSummary::AddUnsearched(const std::vector<UnsearchedFiles>& files) {
    for (const UnsearchedFiles& files : files) {
        auto& groups =
            files.format->kind == MediaKind::Video ? unsearchedClips_ : unsearchedPictures_;
        const std::string label = files.format->label.empty() ? Upper(files.format->extension)
                                                              : std::string(files.format->label);
        const auto same = std::find_if(groups.begin(), groups.end(),
                                       [&](const auto& group) { return group.label == label; });
        // Rows with the same label share one count: 2 dng and 1 nef files become 3 RAW.
        if (same != groups.end()) {
            same->count += files.count;
        } else {
            groups.push_back({label, files.count});
        }
        // Only these two groups have a setting that searches them, so only their extensions are
        // kept for WhatSearches. Nothing is merged here, so each row must be passed once, as
        // MediaSearch::Unsearched gives them.
        if (files.format->group == FormatGroup::Today) {
            unsearchedToday_.push_back(Upper(files.format->extension));
        } else if (files.format->group == FormatGroup::WebReady) {
            unsearchedWebReady_.push_back(Upper(files.format->extension));
        }
    }
}

// The sentences come in a fixed order, whatever the order of adding. Two clips that fail in both
// browsers, labelled AVI (MPEG-4 Part 2) and MOV (HEVC), give "2 clips will not play in Chromium
// or Firefox: 1 AVI (MPEG-4 Part 2), 1 MOV (HEVC)."
std::string MediaSummary::Text() const {
    std::vector<std::string> sentences;
    if (mediaInSubfolders_) {
        sentences.push_back("The sub-folders hold media files: Subdirectories (--subdirs) "
                            "searches them.");
    }
    // Clips that will not play, clips without sound, pictures that will not show; for each,
    // what fails in both browsers, then in Chromium, then in Firefox.
    for (const bool clips : {true, false}) {
        for (const bool silent : {false, true}) {
            for (const unsigned browsers : {3u, 1u, 2u}) {
                const auto found =
                    std::find_if(failing_.begin(), failing_.end(), [&](const Sentence& s) {
                        return s.clips == clips && s.silent == silent && s.browsers == browsers;
                    });
                if (found == failing_.end()) {
                    continue;
                }
                const Sentence& s = *found;
                const std::size_t total = Total(s.groups);
                const char* verb = !clips   ? " will not show in "
                                   : silent ? " will play without sound in "
                                            : " will not play in ";
                sentences.push_back(std::to_string(total) + " " + Noun(total, clips) + verb +
                                    Browsers(s.browsers) + ": " + Listed(s.groups) + ".");
            }
        }
    }
    for (const std::string& sentence :
         {NotSearched(unsearchedPictures_, false), NotSearched(unsearchedClips_, true),
          WhatSearches(unsearchedToday_, unsearchedWebReady_)}) {
        // The helpers return empty text when they have nothing to say; adding it would leave a
        // stray space.
        if (!sentence.empty()) {
            sentences.push_back(sentence);
        }
    }
    std::string text;
    for (const std::string& sentence : sentences) {
        text += (text.empty() ? "" : " ") + sentence;
    }
    return text;
}

} // namespace vistrelle
