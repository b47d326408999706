/*
 * Turns calendar dates, and the texts that headers write them in, into seconds by arithmetic
 * alone, without the system's time zone. The text functions cut out their fields with Digits;
 * dates then pass through SecondsFromCivil, which checks the ranges before DaysFromCivil counts
 * the days. Malformed input gives an empty optional.
 */
#include "media/headers/CivilTime.h"

namespace vistrelle {

namespace {

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysIn(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the date (the civil calendar's day count, taken in eras of 400
// years so it holds for any year).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so that a leap day falls at the year's end. For 1970-01-01, y
    // becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 - 719468 is 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The digits at [at, at + count) as a number; nothing when one is not a digit.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t k = at; k < at + count; ++k) {
        if (text[k] < '0' || text[k] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[k] - '0');
    }
    return value;
}

} // namespace

std::optional<std::int64_t> SecondsFromCivil(int year, int month, int day, int hour, int minute,
                                             int second) {
    // The month is tested before DaysIn uses it as an index. Second 60 is let through for leap
    // seconds and counts as the next minute's first.
    if (month < 1 || month > 12 || day < 1 || day > DaysIn(year, month) || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 60) {
        return std::nullopt;
    }
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
           hour * 3600 + minute * 60 + second;
}

std::optional<std::int64_t> SecondsFromDateText(std::string_view text) {
    const auto year = Digits(text, 0, 4);
    // The length is tested before the separators are indexed, and both separators must be the
    // same.
    if (!year || text.size() < 10 || (text[4] != ':' && text[4] != '-') || text[7] != text[4]) {
        return std::nullopt;
    }
    const auto month = Digits(text, 5, 2);
    const auto day = Digits(text, 8, 2);
    if (!month || !day || *year == 0) {
        return std::nullopt;
    }
    int hour = 0;
    int minute = 0;
    int second = 0;
    // Without a complete time after it, the date stands for midnight; a time with the right
    // separators but bad digits rejects the whole text.
    if (text.size() >= 19 && (text[10] == ' ' || text[10] == 'T') && text[13] == ':' &&
        text[16] == ':') {
        const auto h = Digits(text, 11, 2);
        const auto m = Digits(text, 14, 2);
        const auto s = Digits(text, 17, 2);
        if (!h || !m || !s) {
            return std::nullopt;
        }
        hour = *h;
        minute = *m;
        second = *s;
    }
    return SecondsFromCivil(*year, *month, *day, hour, minute, second);
}

std::optional<std::int32_t> SecondsFromOffsetText(std::string_view text) {
    if (text.size() < 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':') {
        return std::nullopt;
    }
    const auto hours = Digits(text, 1, 2);
    const auto minutes = Digits(text, 4, 2);
    if (!hours || !minutes || *hours > 14 || *minutes > 59) {
        return std::nullopt;
    }
    // "-05:30" gives 18000 + 1800, negated to -19800; the sign covers the minutes too.
    const std::int32_t seconds = *hours * 3600 + *minutes * 60;
    return text[0] == '-' ? -seconds : seconds;
}

} // namespace vistrelle
