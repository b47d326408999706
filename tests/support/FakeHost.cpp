/*
 * Fills the fake settings from the program's own starting values, records each read before
 * answering it, and answers random-number requests from a pinned mode instead of chance.
 */
#include "support/FakeHost.h"

#include "util/StartingValues.h"

namespace vistrelle::test {

FakeSettings::FakeSettings() {
    for (const auto box : kCheckBoxes) {
        checks[box] = StartingCheck(box) ? 1 : 0;
    }
    for (const auto field : kTextFields) {
        texts[field] = std::string(StartingText(field));
    }
    mediaSize = kMediaSizeSetting.starting;
}

int FakeSettings::Value(CheckBox box) {
    reads.emplace_back(ControlName(box));
    return checks.at(box);
}

std::string FakeSettings::Text(TextField field) {
    reads.emplace_back(ControlName(field));
    return texts.at(field);
}

int FakeSettings::MediaSizeIndex() {
    reads.emplace_back("cmbMediaSize");
    return mediaSize;
}

std::int32_t PinnedRandom::RandomNumber(std::int32_t lower, std::int32_t upper) {
    calls.emplace_back(lower, upper);
    switch (mode_) {
    case Mode::Lower:
        return lower;
    case Mode::Upper:
        return upper;
    case Mode::Sequence:
        // Sequence values go out as given, unchecked against the bounds: with {7} the first call
        // gets 7 and later ones their own lower.
        return next_ < sequence_.size() ? sequence_[next_++] : lower;
    }
    return lower;
}

} // namespace vistrelle::test
