#include "desktop/RunTitle.h"

namespace vistrelle {

namespace {

constexpr std::uint64_t kMegabyte = std::uint64_t{1000} * 1000;
// Smaller copies are over before a reader could take the number in.
constexpr std::uint64_t kLargeCopy = 16 * kMegabyte;
// An em dash between the program's name and what the run is doing.
constexpr const char* kDash = " \xE2\x80\x94 ";

} // namespace

std::string GroupDigits(std::uint64_t number) {
    const std::string digits = std::to_string(number);
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[i];
    }
    return grouped;
}

std::string RunProgressText(const RunProgress& progress) {
    if (progress.count == 0) {
        return std::string();
    }
    std::string text = GroupDigits(progress.slide) + " of " + GroupDigits(progress.count);
    // Finished files, as the log's "Converting k of m" lines count them: a count of those
    // begun would reach the end at once while every clip is still converting.
    if (progress.convertCount > 0 && progress.converted < progress.convertCount) {
        text += ", converting " + GroupDigits(progress.converted) + " of " +
                GroupDigits(progress.convertCount);
        if (progress.clipPercent >= 0) {
            text += " (clip " + std::to_string(progress.clipPercent) + "%)";
        }
    }
    if (progress.copyBytes >= kLargeCopy) {
        text += " (" + GroupDigits(progress.copiedBytes / kMegabyte) + " of " +
                GroupDigits(progress.copyBytes / kMegabyte) + " MB)";
    }
    return text;
}

std::string RunTitle(const RunProgress& progress, bool stopping) {
    std::string title = "Vistrelle";
    if (stopping) {
        return title + kDash + "stopping";
    }
    const std::string text = RunProgressText(progress);
    return text.empty() ? title : title + kDash + text;
}

} // namespace vistrelle
