#pragma once

#include "util/Log.h"
#include "util/RandomSource.h"
#include "util/Settings.h"
#include "util/YieldHook.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vistrelle::test {

// Settings as the window starts, changeable by the test at any time, with every read recorded.
class FakeSettings : public SettingsReader {
public:
    FakeSettings();

    int Value(CheckBox box) override;
    std::string Text(TextField field) override;
    int MediaSizeIndex() override;

    void Set(CheckBox box, int value) { checks[box] = value; }
    void Set(TextField field, std::string text) { texts[field] = std::move(text); }

    std::map<CheckBox, int> checks;
    std::map<TextField, std::string> texts;
    int mediaSize = 0;
    // Control names in the order they were read.
    std::vector<std::string> reads;
};

// Lines in the order they were inserted (oldest first).
class RecordingLog : public Log {
public:
    void Insert(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

// Calls `onYield` (if set) at every yield point; counts them.
class ScriptedYield : public YieldHook {
public:
    bool Yield(YieldPoint point) override {
        points.push_back(point);
        return onYield ? onYield(point, points.size()) : true;
    }
    std::function<bool(YieldPoint, std::size_t)> onYield;
    std::vector<YieldPoint> points;

    // Calls `onProgress` (if set); keeps every report.
    bool Progress(const RunProgress& progress) override {
        progresses.push_back(progress);
        return onProgress ? onProgress(progress) : true;
    }
    std::function<bool(const RunProgress&)> onProgress;
    std::vector<RunProgress> progresses;
};

// Always the lower bound, always the upper bound, or a fixed sequence; records every call.
class PinnedRandom : public RandomSource {
public:
    enum class Mode { Lower, Upper, Sequence };
    explicit PinnedRandom(Mode mode = Mode::Lower) : mode_(mode) {}
    explicit PinnedRandom(std::vector<std::int32_t> sequence)
        : mode_(Mode::Sequence), sequence_(std::move(sequence)) {}

    std::int32_t RandomNumber(std::int32_t lower, std::int32_t upper) override;

    std::vector<std::pair<std::int32_t, std::int32_t>> calls;

private:
    Mode mode_;
    std::vector<std::int32_t> sequence_;
    std::size_t next_ = 0;
};

} // namespace vistrelle::test
