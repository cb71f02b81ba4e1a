// SPDX-License-Identifier: MIT
#include "terminal/utc_time.h"

#include <cstdio>

namespace terminal {
namespace {

// Converts a count of seconds to calendar text with integer arithmetic alone. UtcTimeText first
// turns away times outside the range, then splits the rest into a day number and a second within
// that day; DateOfDay turns the day number into year, month and day. The split must round down, so
// that times before 1970 fall on the right day.
constexpr std::int64_t SecondsPerDay = 86400;
// 10000-01-01T00:00:00Z and -9999-01-01T00:00:00Z.
constexpr std::int64_t FirstAfterRange = 253402300800;
constexpr std::int64_t FirstOfRange = -377705116800;

struct CivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// The date of a day counted from 1970-01-01, by eras of 400 years (146097 days), which
// repeat exactly; computed in integers, so that no system's limits on time_t matter.
CivilDate DateOfDay(std::int64_t days)
{
    // Years are counted from March, which puts the leap day at the end of the year, where it
    // shifts no month.
    days += 719468;  // from 0000-03-01
    // Division truncates toward zero; subtracting 146096 first makes negative days round down, so
    // dayOfEra stays within 0 to 146096.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing by 365. Day 0 (1970-01-01) has dayOfEra 135080, so
    // yearOfEra is 369, dayOfYear 306 and shiftedMonth 10: January 1, in year 369 + 1600 + 1.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Five months from March span 153 days, and the pattern of lengths repeats from August.
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;  // 0 is March
    const auto day = static_cast<unsigned>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const auto month = static_cast<unsigned>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return CivilDate{year, month, day};
}

}  // namespace

std::string UtcTimeText(std::int64_t seconds)
{
    if (seconds < FirstOfRange || seconds >= FirstAfterRange)
        return "@" + std::to_string(seconds);
    std::int64_t days = seconds / SecondsPerDay;
    std::int64_t inDay = seconds % SecondsPerDay;
    // The remainder of a negative time is negative: -1 becomes second 86399 of day -1,
    // 1969-12-31T23:59:59Z.
    if (inDay < 0) {
        inDay += SecondsPerDay;
        --days;
    }
    const CivilDate date = DateOfDay(days);
    char buffer[40];
    // The sign is written apart because %04lld would count it as one of the four places, giving
    // "-044" for year -44.
    std::snprintf(buffer, sizeof buffer, "%s%04lld-%02u-%02uT%02d:%02d:%02dZ",
                  date.year < 0 ? "-" : "",
                  static_cast<long long>(date.year < 0 ? -date.year : date.year), date.month,
                  date.day, static_cast<int>(inDay / 3600), static_cast<int>(inDay / 60 % 60),
                  static_cast<int>(inDay % 60));
    return buffer;
}

}  // namespace terminal
