#pragma once

#include <cstddef>
#include <cstdint>

namespace vistrelle {

enum class YieldPoint {
    BeforeFirstSlide,
    AfterPage,
    AfterClosingPage,
};

// Where a run is, for a front end that shows progress.
struct RunProgress {
    std::size_t slide = 0;         // slide pages written so far
    std::size_t count = 0;         // the number of slides of the run
    std::uint64_t copiedBytes = 0; // of the media file being copied now
    std::uint64_t copyBytes = 0;   // its size; 0 while nothing is being copied
    // Web-ready files being made ahead of the pages: conversions begun so far, and all the
    // files the run has to make (conversions and copies; those an earlier run made are not
    // counted).
    std::size_t converting = 0;
    std::size_t convertCount = 0;
    // Of those `convertCount` files, the ones finished: made, or given up (the slide then shows
    // the original). Reaches `convertCount` when the last is done.
    std::size_t converted = 0;
    // How far the clip being converted that comes first in the show has got, 0 to 100, by the
    // length its header gives; -1 while no clip is being converted or its length is unknown.
    int clipPercent = -1;
};

// Called at the run's page boundaries so the front end can repaint and take input.
class YieldHook {
public:
    virtual ~YieldHook() = default;
    // Returns false when the run should stop at this boundary (the window is closing).
    virtual bool Yield(YieldPoint point) = 0;
    // Called before each slide and between the chunks of a copy; false stops the run: a copy
    // under way is abandoned (nothing is left under the copy's name) and the run ends as it
    // does at a page boundary. The default goes on.
    virtual bool Progress(const RunProgress& progress) {
        (void)progress;
        return true;
    }
};

} // namespace vistrelle
