#include "support/FakeHost.h"

#include "util/StartingValues.h"

namespace vistrelle::test {

FakeSettings::FakeSettings() {
    checks = {
        {CheckBox::chkSubdirs, starting::chkSubdirs},
        {CheckBox::chkCopyImages, starting::chkCopyImages},
        {CheckBox::chkShuffle, starting::chkShuffle},
        {CheckBox::chkFitHoriz, starting::chkFitHoriz},
        {CheckBox::chkFitVertic, starting::chkFitVertic},
        {CheckBox::chkUseTrans, starting::chkUseTrans},
        {CheckBox::chkAutoMove, starting::chkAutoMove},
        {CheckBox::chkIncludeFilenameInSlide, starting::chkIncludeFilenameInSlide},
    };
    texts = {
        {TextField::Text1, ""},
        {TextField::Text2, ""},
        {TextField::txtTransitionDuration, std::string(starting::txtTransitionDuration)},
        {TextField::txtRotationDuration, std::string(starting::txtRotationDuration)},
        {TextField::txtBGColor, std::string(starting::txtBGColor)},
        {TextField::txtBorderSize, std::string(starting::txtBorderSize)},
    };
    mediaSize = starting::cmbMediaSize;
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
        return next_ < sequence_.size() ? sequence_[next_++] : lower;
    }
    return lower;
}

} // namespace vistrelle::test
