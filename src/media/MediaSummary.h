#pragma once

#include "media/MediaSearch.h"
#include "media/headers/MediaProbe.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vistrelle {

// What a run found that will not show in Chromium or Firefox, the two browsers a show is
// made for, said in one line before "DONE!": "3 clips will not play in Chromium or Firefox:
// 2 AVI (MPEG-4 Part 2), 1 MOV (HEVC). 1 HEIC picture is not searched." The same line says
// what would take in what the run left out: the check box and flag that search a format,
// and Subdirectories when only the sub-folders hold media.
class MediaSummary {
public:
    // A slide's file as the check read it; `path` gives its extension, which says whether the
    // slide is a clip's or a picture's, and names a file the check cannot place.
    void Add(std::string_view path, const MediaInfo& info);
    void AddUnsearched(const std::vector<UnsearchedFiles>& files);
    // The run found nothing, and its sub-folders hold media.
    void AddMediaInSubfolders() { mediaInSubfolders_ = true; }

    // Empty when everything shows.
    std::string Text() const;

private:
    // Files that fail alike: what the sentence lists them as ("AVI (MPEG-4 Part 2)").
    struct Group {
        std::string label;
        std::size_t count = 0;
    };
    // One sentence: the files that fail in the same browsers in the same way.
    struct Sentence {
        bool clips = false;
        bool silent = false;   // the picture plays, the sound does not
        unsigned browsers = 0; // bit 0 Chromium, bit 1 Firefox
        std::vector<Group> groups;
    };

    void Count(std::vector<Sentence>& into, const Sentence& kind, const std::string& label);

    std::vector<Sentence> failing_;
    std::vector<Group> unsearchedPictures_;
    std::vector<Group> unsearchedClips_;
    // The extensions that a check box would have searched, by the group of their row.
    std::vector<std::string> unsearchedToday_;
    std::vector<std::string> unsearchedWebReady_;
    bool mediaInSubfolders_ = false;
};

} // namespace vistrelle
