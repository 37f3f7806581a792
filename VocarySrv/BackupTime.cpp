/*
 * Converts automation dates (days counted from 30 December 1899, with the time of day as the
 * fraction) to and from the fixed text "yyyy-mm-dd hh:mm:ss". Both directions go through day
 * counts since 1 January 1970, using the civil-calendar conversions below and shifting by the gap
 * between the two epochs. format rounds to the second and raises when the date is not finite or
 * falls outside the years 100 to 9999. parse raises on nothing and returns nothing for malformed
 * text or a day that does not exist.
 */
#include "VocarySrv/BackupTime.h"

#include "platform/com/Error.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace VocarySrv {

namespace {

// Automation dates count days from 30 December 1899, which lies this many days before 1 January 1970.
constexpr int64_t kOleEpochToUnixEpoch = 25569;
// Year bounds shared by format and parse; parse needs no upper check, since four digits cannot
// exceed 9999.
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;
constexpr int64_t kSecondsPerDay = 86400;

// Days since 1 January 1970 of a date of the proleptic Gregorian calendar.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March so that the leap day ends the counted year; for 1970-01-01 this
    // gives y 1969, doy 306 and a result of 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

struct CivilDate {
    int64_t year;
    unsigned month;
    unsigned day;
};

CivilDate civilFromDays(int64_t z)
{
    // Inverse of daysFromCivil: the shift makes 0000-03-01 day zero before splitting into 400-year
    // eras of 146097 days, so 0 gives back 1970-01-01.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {int64_t(yoe) + era * 400 + (m <= 2), m, d};
}

bool isLeapYear(int64_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned daysInMonth(int64_t y, unsigned m)
{
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

[[noreturn]] void raiseOutOfRange()
{
    com::raise(com::err::InvalidArgument, u"Invalid procedure call or argument", u"BackupTime");
}

// The number of `count` digits at `pos`; false when one of them is no digit.
bool readDigits(std::u16string_view text, size_t pos, size_t count, int& value)
{
    value = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
        value = value * 10 + (text[i] - u'0');
    }
    return true;
}

} // namespace

std::u16string BackupTime::format(double oleDate)
{
    // Bounding the magnitude first keeps the int64_t conversion and llround within range; the year
    // check below does the exact limit.
    if (!std::isfinite(oleDate) || std::fabs(oleDate) > 1e7)
        raiseOutOfRange();
    // The whole part counts days (also below zero); the fraction is the time of that day, whatever the sign.
    int64_t day = int64_t(std::trunc(oleDate));
    int64_t seconds = std::llround(std::fabs(oleDate - double(day)) * double(kSecondsPerDay));
    // Rounding can reach a whole day: 0.9999999 gives 86400 seconds, which becomes 00:00:00 of day
    // 1.
    if (seconds >= kSecondsPerDay) {
        seconds -= kSecondsPerDay;
        ++day;
    }
    CivilDate date = civilFromDays(day - kOleEpochToUnixEpoch);
    if (date.year < kFirstYear || date.year > kLastYear)
        raiseOutOfRange();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", int(date.year), date.month, date.day,
                  int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::optional<double> BackupTime::parse(std::u16string_view text)
{
    // Only 10 or 19 characters pass, which also keeps every fixed index read below in range.
    if (text.size() != 10 && text.size() != 19)
        return std::nullopt;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readDigits(text, 0, 4, year) || text[4] != u'-' || !readDigits(text, 5, 2, month) || text[7] != u'-' ||
        !readDigits(text, 8, 2, day))
        return std::nullopt;
    if (text.size() == 19 &&
        (text[10] != u' ' || !readDigits(text, 11, 2, hour) || text[13] != u':' ||
         !readDigits(text, 14, 2, minute) || text[16] != u':' || !readDigits(text, 17, 2, second)))
        return std::nullopt;
    if (year < kFirstYear || month < 1 || month > 12 || day < 1 || unsigned(day) > daysInMonth(year, month) ||
        hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const double days = double(daysFromCivil(year, unsigned(month), unsigned(day)) + kOleEpochToUnixEpoch);
    const double time = double(hour * 3600 + minute * 60 + second) / double(kSecondsPerDay);
    // Mirrors format, where the fraction's sign is dropped: below zero the time moves further from
    // zero, so "1899-12-29 06:00:00" gives -1.25, and format(-1.25) writes it back.
    return days >= 0 ? days + time : days - time;
}

} // namespace VocarySrv
