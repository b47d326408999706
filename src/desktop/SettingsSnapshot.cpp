/*
 * Keeps the settings in arrays indexed by enum value behind one mutex, so a call gets one whole
 * value, but two calls in a row may see settings from before and after a change.
 */
#include "desktop/SettingsSnapshot.h"

namespace vistrelle {

SettingsSnapshot::SettingsSnapshot() = default;

void SettingsSnapshot::Set(CheckBox box, int value) {
    const std::lock_guard<std::mutex> lock(mutex_);
    values_[static_cast<std::size_t>(box)] = value;
}

void SettingsSnapshot::Set(TextField field, std::string text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    texts_[static_cast<std::size_t>(field)] = std::move(text);
}

void SettingsSnapshot::SetMediaSizeIndex(int index) {
    const std::lock_guard<std::mutex> lock(mutex_);
    mediaSizeIndex_ = index;
}

int SettingsSnapshot::Value(CheckBox box) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return values_[static_cast<std::size_t>(box)];
}

std::string SettingsSnapshot::Text(TextField field) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // The returned string is copied before the guard unlocks, so Set cannot move a new text in
    // halfway.
    return texts_[static_cast<std::size_t>(field)];
}

int SettingsSnapshot::MediaSizeIndex() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return mediaSizeIndex_;
}

} // namespace vistrelle
