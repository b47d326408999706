/*
 * Builds the window title's text from a run's progress. RunTitle appends the slide part first,
 * then the converting and copying parts when their conditions hold, and sends each number through
 * GroupDigits.
 */
#include "window/RunTitle.h"

namespace vistrelle {

namespace {

constexpr std::uint64_t kMegabyte = std::uint64_t{1000} * 1000;
// Smaller copies are over before a reader could take the number in.
constexpr std::uint64_t kLargeCopy = 16 * kMegabyte;

} // namespace

QString GroupDigits(std::uint64_t number) {
    const QString digits = QString::number(number);
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: 12345 gets its comma at i = 2. Without i > 0, 123 would become ",123".
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += QLatin1Char(',');
        }
        grouped += digits[i];
    }
    return grouped;
}

QString RunTitle(const RunProgress& progress) {
    QString title = QStringLiteral("Vistrelle");
    if (progress.count == 0) {
        return title;
    }
    title += QStringLiteral(" \u2014 ") + GroupDigits(progress.slide) + QStringLiteral(" of ") +
             GroupDigits(progress.count);
    if (progress.convertCount > 0 && progress.converting < progress.convertCount) {
        title += QStringLiteral(", converting ") + GroupDigits(progress.converting) +
                 QStringLiteral(" of ") + GroupDigits(progress.convertCount);
    }
    // The threshold looks at the copy's whole size, so the part shows from the first byte on.
    // Division drops the fraction: 16,999,999 bytes read as 16 MB.
    if (progress.copyBytes >= kLargeCopy) {
        title += QStringLiteral(" (") + GroupDigits(progress.copiedBytes / kMegabyte) +
                 QStringLiteral(" of ") + GroupDigits(progress.copyBytes / kMegabyte) +
                 QStringLiteral(" MB)");
    }
    return title;
}

} // namespace vistrelle
