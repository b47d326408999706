#include "desktop/RunTitle.h"

namespace vistrelle {

namespace {

constexpr std::uint64_t kMegabyte = std::uint64_t{1000} * 1000;
// Smaller copies are over before a reader could take the number in.
constexpr std::uint64_t kLargeCopy = 16 * kMegabyte;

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

std::string RunTitle(const RunProgress& progress) {
    std::string title = "Vistrelle";
    if (progress.count == 0) {
        return title;
    }
    // An em dash.
    title += " \xE2\x80\x94 " + GroupDigits(progress.slide) + " of " + GroupDigits(progress.count);
    if (progress.convertCount > 0 && progress.converting < progress.convertCount) {
        title += ", converting " + GroupDigits(progress.converting) + " of " +
                 GroupDigits(progress.convertCount);
    }
    if (progress.copyBytes >= kLargeCopy) {
        title += " (" + GroupDigits(progress.copiedBytes / kMegabyte) + " of " +
                 GroupDigits(progress.copyBytes / kMegabyte) + " MB)";
    }
    return title;
}

} // namespace vistrelle
