// Calendar time on the proleptic Gregorian calendar, calendar helpers, time zone queries, conversions to the C
// library's records, and Strftime / Strptime over a table of English names.
#pragma once

#include <sys/time.h>

#include <cstdint>
#include <ctime>

namespace Qel::StdC {

enum Parameter : int32_t {
    kParamYear = 1,
    kParamMonth = 2,
    kParamWeekOfYear = 3,
    kParamWeekOfMonth = 4,
    kParamDayOfYear = 5,
    kParamDayOfMonth = 6,
    kParamDayOfWeek = 7,  // 1 Sunday .. 7 Saturday
    kParamHour = 8,
    kParamMinute = 9,
    kParamSecond = 10,
};

enum TimeFrame : int32_t {
    kTimeFrameUniversal = 1,
    kTimeFrameLocalZone = 2,
};

// A field value in Set that keeps the current value of that field.
inline constexpr uint32_t kDateTimeParameterKeep = 0xFFFFFFFF;

class DateTime {
public:
    explicit DateTime(TimeFrame timeFrame = kTimeFrameLocalZone);
    // All six must be real values (no keep markers, year, month and day not 0).
    DateTime(uint32_t year, uint32_t month, uint32_t dayOfMonth, uint32_t hour, uint32_t minute, uint32_t second);

    uint32_t GetParameter(Parameter p) const;
    void SetParameter(Parameter p, uint32_t value);

    // Year, month or day of 0 or kDateTimeParameterKeep, and hour, minute or second of kDateTimeParameterKeep,
    // keep the current value. A month above 12 carries into the year; a day beyond the month runs into the next.
    void Set(uint32_t year, uint32_t month, uint32_t dayOfMonth, uint32_t hour, uint32_t minute, uint32_t second);
    void Set(TimeFrame timeFrame = kTimeFrameLocalZone);

    // -1, 0 or 1. Only the date, only the time of day, or (both or neither) the whole count.
    int Compare(const DateTime& other, bool bCompareDate = true, bool bCompareTime = true) const;
    // Moves the time by an amount of the parameter's unit; the result never goes below 0.
    void AddTime(Parameter p, int64_t amount);

    int64_t GetSeconds() const { return mnSeconds; }

protected:
    // Seconds since the start of day 0; day 1 is 1 January of year 1.
    int64_t mnSeconds;
};

bool IsLeapYear(uint32_t year);
uint32_t GetDaysInYear(uint32_t year);
uint32_t GetDaysInMonth(uint32_t month, uint32_t year);  // 0 for month 0 or above 12
uint32_t GetDayOfYear(uint32_t month, uint32_t dayOfMonth, uint32_t year);

uint32_t GetCurrent(Parameter p);  // that field of the current local time
bool IsDST();
int64_t GetDaylightSavingsBias();
int64_t GetTimeZoneBias();  // local standard time minus UTC, in seconds

struct _FILETIME {
    uint32_t dwLowDateTime;
    uint32_t dwHighDateTime;
};

struct _SYSTEMTIME {
    uint16_t wYear;
    uint16_t wMonth;
    uint16_t wDayOfWeek;  // 0 = Sunday
    uint16_t wDay;
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;
    uint16_t wMilliseconds;
};

struct timezone_ {
    int32_t tz_minuteswest;
    int32_t tz_dsttime;
};

void DateTimeToTm(const DateTime& dateTime, tm& t);
void TmToDateTime(const tm& t, DateTime& dateTime);
// There is no file-time epoch on this platform: the record is zero-filled and reads back as 0.
void DateTimeToFileTime(const DateTime& dateTime, _FILETIME& fileTime);
void FileTimeToDateTime(const _FILETIME& fileTime, DateTime& dateTime);
void DateTimeToSystemTime(const DateTime& dateTime, _SYSTEMTIME& systemTime);
void SystemTimeToDateTime(const _SYSTEMTIME& systemTime, DateTime& dateTime);

// Whole seconds since 1970 (microseconds 0); always returns 0.
int GetTimeOfDay(timeval* pTV, timezone_* pTZ, bool bUTC);
// out = a - b; returns the sign of the difference as -1, 0 or 1.
int TimevalDifference(const timeval* pTVA, const timeval* pTVB, timeval* pTVResult);

struct TimeLocale {
    const char* mAbbrevDayNames[7];
    const char* mDayNames[7];
    const char* mAbbrevMonthNames[12];
    const char* mMonthNames[12];
    const char* mAmPm[2];
    const char* mDateTimeFormat;
    const char* mDateFormat;
    const char* mTimeFormat;
    const char* mTimeFormatAmPm;
};

namespace Internal {
extern const TimeLocale gDefaultTimeLocale;
}

// Characters written (not counting the terminator), or 0 when the text does not fit in fewer than nCapacity
// characters or a name or expansion fails.
uint32_t Strftime(char* pBuffer, uint32_t nCapacity, const char* pFormat, const tm* pTm,
                  const TimeLocale* pLocale = nullptr);
// The first input character not consumed, or null at the first mismatch (fields set before stay set).
const char* Strptime(const char* pInput, const char* pFormat, tm* pTm, const TimeLocale* pLocale = nullptr);

}  // namespace Qel::StdC
