#pragma once

#include "util/Settings.h"

#include <array>
#include <mutex>
#include <string>

namespace vistrelle {

// The settings as the window's controls hold them, kept up to date by the window's thread
// as each control changes, so the run's thread reads a control's present state without
// waiting for the window.
class SettingsSnapshot : public SettingsReader {
public:
    SettingsSnapshot();

    void Set(CheckBox box, int value);
    void Set(TextField field, std::string text);
    void SetMediaSizeIndex(int index);

    int Value(CheckBox box) override;
    std::string Text(TextField field) override;
    int MediaSizeIndex() override;

private:
    std::mutex mutex_;
    std::array<int, kCheckBoxCount> values_{};
    std::array<std::string, kTextFieldCount> texts_;
    int mediaSizeIndex_ = -1;
};

} // namespace vistrelle
