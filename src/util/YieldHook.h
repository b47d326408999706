#pragma once

namespace vistrelle {

enum class YieldPoint {
    BeforeFirstSlide,
    AfterPage,
    AfterClosingPage,
};

// Called at the run's page boundaries so the front end can repaint and take input.
class YieldHook {
public:
    virtual ~YieldHook() = default;
    // Returns false when the run should stop at this boundary (the window is closing).
    virtual bool Yield(YieldPoint point) = 0;
};

} // namespace vistrelle
