#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vistrelle {

// Seconds since 1970-01-01 00:00 of a date and time of the Gregorian calendar, read as UTC;
// nothing for a date or time that does not exist (month 13, day 0, hour 24).
std::optional<std::int64_t> SecondsFromCivil(int year, int month, int day, int hour, int minute,
                                             int second);

// "YYYY:MM:DD HH:MM:SS" (EXIF) or "YYYY-MM-DD[ HH:MM:SS]" / "YYYY-MM-DDTHH:MM:SS" (RIFF
// and text tags) as seconds, read as UTC; nothing when it is not such a date ("0000:00:00
// 00:00:00", blanks).
std::optional<std::int64_t> SecondsFromDateText(std::string_view text);

// An offset from UTC as EXIF writes it, "+09:00" or "-05:30", in seconds; nothing otherwise.
std::optional<std::int32_t> SecondsFromOffsetText(std::string_view text);

} // namespace vistrelle
