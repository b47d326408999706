#pragma once

#include "slideshow/BuildRun.h"
#include "support/FakeHost.h"
#include "support/TempDir.h"

#include <string>

namespace vistrelle::test {

// One build run over temp folders "src" and "out", with fakes the test can steer.
struct RunFixture {
    TempDir dir;
    FakeSettings settings;
    RecordingLog log;
    ScriptedYield yield;
    PinnedRandom random{PinnedRandom::Mode::Lower};
    FileTools files{random};
    // The classic bytes, which most run tests compare whole; a test of today's pages says so.
    PageFormat format = PageFormat::Classic;

    RunFixture() {
        settings.Set(TextField::Text1, dir / "src");
        settings.Set(TextField::Text2, dir / "out");
    }

    std::string src(const std::string& relative = "") const { return dir / ("src/" + relative); }
    std::string out(const std::string& relative = "") const { return dir / ("out/" + relative); }

    RunResult Run() { return BuildRun(settings, log, yield, files, format).Run(); }
};

} // namespace vistrelle::test
