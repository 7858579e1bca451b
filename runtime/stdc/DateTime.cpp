#include "runtime/stdc/DateTime.h"

#include <climits>
#include <initializer_list>

#include "runtime/stdc/CharClass.h"
#include "runtime/stdc/String.h"

namespace Qel::StdC {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr uint32_t kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr uint32_t kDaysInYear[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

// Floor division, so that the calendar is proleptic also before year 1 (day 0 is 31 December of year 0).
constexpr int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
constexpr int64_t FloorMod(int64_t a, int64_t b) {
    return a - FloorDiv(a, b) * b;
}

bool IsLeap(int64_t y) {
    return (FloorMod(y, 4) == 0 && FloorMod(y, 100) != 0) || FloorMod(y, 400) == 0;
}

// Days before 1 January of year y.
int64_t DaysBeforeYear(int64_t y) {
    const int64_t p = y - 1;
    return 365 * p + FloorDiv(p, 4) - FloorDiv(p, 100) + FloorDiv(p, 400);
}

struct Fields {
    int64_t year;
    uint32_t month, dayOfYear, dayOfMonth, dayOfWeek, hour, minute, second;
};

Fields Split(int64_t seconds) {
    Fields f{};
    const int64_t n = FloorDiv(seconds, kSecondsPerDay);
    int64_t y = FloorDiv((n - 1) * 400, 146097) + 1;
    while (DaysBeforeYear(y + 1) < n) ++y;
    while (DaysBeforeYear(y) >= n) --y;
    f.year = y;
    f.dayOfYear = static_cast<uint32_t>(n - DaysBeforeYear(y));
    const uint32_t* table = kDaysInYear[IsLeap(y) ? 1 : 0];
    uint32_t m = 1;
    while (m < 12 && table[m] < f.dayOfYear) ++m;
    f.month = m;
    f.dayOfMonth = f.dayOfYear - table[m - 1];
    f.dayOfWeek = static_cast<uint32_t>(FloorMod(n, 7)) + 1;
    const int64_t inDay = FloorMod(seconds, kSecondsPerDay);
    f.hour = static_cast<uint32_t>(inDay / 3600);
    f.minute = static_cast<uint32_t>(inDay / 60 % 60);
    f.second = static_cast<uint32_t>(inDay % 60);
    return f;
}

void SafeBreakDown(time_t t, TimeFrame frame, tm& out) {
    if (frame == kTimeFrameUniversal)
        gmtime_r(&t, &out);
    else
        localtime_r(&t, &out);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool IsLeapYear(uint32_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
uint32_t GetDaysInYear(uint32_t year) {
    return IsLeapYear(year) ? 366 : 365;
}

uint32_t GetDaysInMonth(uint32_t month, uint32_t year) {
    if (month == 0 || month > 12) return 0;
    if (month == 2 && IsLeapYear(year)) return 29;
    return kDaysInMonth[month - 1];
}

uint32_t GetDayOfYear(uint32_t month, uint32_t dayOfMonth, uint32_t year) {
    return DateTime(year, month, dayOfMonth, 0, 0, 0).GetParameter(kParamDayOfYear);
}

DateTime::DateTime(TimeFrame timeFrame) : mnSeconds(0) {
    Set(timeFrame);
}

DateTime::DateTime(uint32_t year, uint32_t month, uint32_t dayOfMonth, uint32_t hour, uint32_t minute, uint32_t second)
    : mnSeconds(0) {
    Set(year, month, dayOfMonth, hour, minute, second);
}

void DateTime::Set(uint32_t year, uint32_t month, uint32_t dayOfMonth, uint32_t hour, uint32_t minute,
                   uint32_t second) {
    const Fields cur = Split(mnSeconds);
    int64_t y = (year == 0 || year == kDateTimeParameterKeep) ? cur.year : year;
    uint64_t m = (month == 0 || month == kDateTimeParameterKeep) ? cur.month : month;
    const uint64_t d = (dayOfMonth == 0 || dayOfMonth == kDateTimeParameterKeep) ? cur.dayOfMonth : dayOfMonth;
    const uint64_t h = hour == kDateTimeParameterKeep ? cur.hour : hour;
    const uint64_t mi = minute == kDateTimeParameterKeep ? cur.minute : minute;
    const uint64_t s = second == kDateTimeParameterKeep ? cur.second : second;
    if (m > 12) {
        y += static_cast<int64_t>((m - 1) / 12);
        m = (m - 1) % 12 + 1;
    }
    const int64_t n = DaysBeforeYear(y) + kDaysInYear[IsLeap(y) ? 1 : 0][m - 1] + static_cast<int64_t>(d);
    mnSeconds = n * kSecondsPerDay + static_cast<int64_t>(h * 3600 + mi * 60 + s);
    if (mnSeconds < 0) mnSeconds = 0;
}

void DateTime::Set(TimeFrame timeFrame) {
    tm t{};
    SafeBreakDown(time(nullptr), timeFrame, t);
    Set(static_cast<uint32_t>(t.tm_year + 1900), static_cast<uint32_t>(t.tm_mon + 1), static_cast<uint32_t>(t.tm_mday),
        static_cast<uint32_t>(t.tm_hour), static_cast<uint32_t>(t.tm_min), static_cast<uint32_t>(t.tm_sec));
}

uint32_t DateTime::GetParameter(Parameter p) const {
    const Fields f = Split(mnSeconds);
    switch (p) {
        case kParamYear:
            return static_cast<uint32_t>(f.year);
        case kParamMonth:
            return f.month;
        case kParamWeekOfYear:
            return (f.dayOfYear - 1) / 7 + 1;
        case kParamWeekOfMonth:
            return (f.dayOfMonth - 1) / 7 + 1;
        case kParamDayOfYear:
            return f.dayOfYear;
        case kParamDayOfMonth:
            return f.dayOfMonth;
        case kParamDayOfWeek:
            return f.dayOfWeek;
        case kParamHour:
            return f.hour;
        case kParamMinute:
            return f.minute;
        case kParamSecond:
            return f.second;
    }
    return 0;
}

void DateTime::SetParameter(Parameter p, uint32_t v) {
    constexpr uint32_t K = kDateTimeParameterKeep;
    // The difference is a 32-bit signed step, widened before it is scaled so that large steps do not wrap.
    auto step = [&](int64_t unit) {
        const int32_t diff = static_cast<int32_t>(v - GetParameter(p));
        mnSeconds += static_cast<int64_t>(diff) * unit;
    };
    switch (p) {
        case kParamYear:
            Set(v == 0 ? 0 : v, K, K, K, K, K);
            break;
        case kParamMonth:
            Set(K, v, K, K, K, K);
            break;
        case kParamDayOfMonth:
            Set(K, K, v, K, K, K);
            break;
        case kParamHour:
            Set(K, K, K, v, K, K);
            break;
        case kParamMinute:
            Set(K, K, K, K, v, K);
            break;
        case kParamSecond:
            Set(K, K, K, K, K, v);
            break;
        case kParamWeekOfYear:
        case kParamWeekOfMonth:
            step(604800);
            break;
        case kParamDayOfYear:
            step(kSecondsPerDay);
            break;
        case kParamDayOfWeek:
            if (v >= 1 && v <= 7) step(kSecondsPerDay);
            break;
    }
    if (mnSeconds < 0) mnSeconds = 0;
}

void DateTime::AddTime(Parameter p, int64_t amount) {
    constexpr uint32_t K = kDateTimeParameterKeep;
    // Saturating add, so that huge amounts clamp rather than overflow.
    auto add = [this](int64_t amount, int64_t unit) {
        __int128 v = static_cast<__int128>(mnSeconds) + static_cast<__int128>(amount) * unit;
        if (v > LLONG_MAX) v = LLONG_MAX;
        if (v < 0) v = 0;
        mnSeconds = static_cast<int64_t>(v);
    };
    const Fields f = Split(mnSeconds);
    switch (p) {
        case kParamYear: {
            const int64_t y = f.year + static_cast<int32_t>(amount);
            if (y < 1)
                mnSeconds = 0;
            else
                SetParameter(kParamYear, static_cast<uint32_t>(y));
            break;
        }
        case kParamMonth: {
            int64_t y = f.year + amount / 12;
            int64_t m = static_cast<int64_t>(f.month) + amount % 12;
            if (m <= 0) {
                --y;
                m += 12;
            }
            if (m > 12) {
                ++y;
                m -= 12;
            }
            if (y < 1)
                mnSeconds = 0;
            else
                Set(static_cast<uint32_t>(y), static_cast<uint32_t>(m), K, K, K, K);
            break;
        }
        case kParamWeekOfYear:
        case kParamWeekOfMonth:
            add(amount, 604800);
            break;
        case kParamDayOfYear:
        case kParamDayOfMonth:
        case kParamDayOfWeek:
            add(amount, kSecondsPerDay);
            break;
        case kParamHour:
            add(amount, 3600);
            break;
        case kParamMinute:
            add(amount, 60);
            break;
        case kParamSecond:
            add(amount, 1);
            break;
    }
    if (mnSeconds < 0) mnSeconds = 0;
}

int DateTime::Compare(const DateTime& other, bool bCompareDate, bool bCompareTime) const {
    int64_t a = mnSeconds, b = other.mnSeconds;
    if (bCompareDate && !bCompareTime) {
        a = FloorDiv(a, kSecondsPerDay);
        b = FloorDiv(b, kSecondsPerDay);
    } else if (bCompareTime && !bCompareDate) {
        a = FloorMod(a, kSecondsPerDay);
        b = FloorMod(b, kSecondsPerDay);
    }
    return a == b ? 0 : (a < b ? -1 : 1);
}

uint32_t GetCurrent(Parameter p) {
    return DateTime(kTimeFrameLocalZone).GetParameter(p);
}

bool IsDST() {
    tm t{};
    const time_t now = time(nullptr);
    localtime_r(&now, &t);
    return t.tm_isdst > 0;
}

int64_t GetDaylightSavingsBias() {
    // Summer time is one hour wherever the game runs; the zone's own rule is not consulted.
    return 3600;
}

int64_t GetTimeZoneBias() {
    // The three readings are taken one after another; when the clock ticks to the next second between the two
    // calendar readings their difference is off by one, so retake them (a few times at most) until it is a whole
    // number of minutes, which every zone's offset is.
    int64_t bias = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        DateTime local(kTimeFrameLocalZone);
        const bool dst = IsDST();
        DateTime utc(kTimeFrameUniversal);
        bias = local.GetSeconds() - (dst ? 3600 : 0) - utc.GetSeconds();
        if (bias % 60 == 0) break;
    }
    return bias;
}

void DateTimeToTm(const DateTime& dt, tm& t) {
    t = tm{};
    t.tm_sec = static_cast<int>(dt.GetParameter(kParamSecond));
    t.tm_min = static_cast<int>(dt.GetParameter(kParamMinute));
    t.tm_hour = static_cast<int>(dt.GetParameter(kParamHour));
    t.tm_mday = static_cast<int>(dt.GetParameter(kParamDayOfMonth));
    t.tm_mon = static_cast<int>(dt.GetParameter(kParamMonth)) - 1;
    t.tm_year = static_cast<int>(dt.GetParameter(kParamYear)) - 1900;
    t.tm_wday = static_cast<int>(dt.GetParameter(kParamDayOfWeek)) - 1;
    t.tm_yday = static_cast<int>(dt.GetParameter(kParamDayOfYear)) - 1;
    t.tm_isdst = 0;
}

void TmToDateTime(const tm& t, DateTime& dt) {
    dt.Set(static_cast<uint32_t>(t.tm_year + 1900), static_cast<uint32_t>(t.tm_mon + 1),
           static_cast<uint32_t>(t.tm_mday), static_cast<uint32_t>(t.tm_hour), static_cast<uint32_t>(t.tm_min),
           static_cast<uint32_t>(t.tm_sec));
}

void DateTimeToFileTime(const DateTime&, _FILETIME& ft) {
    ft = _FILETIME{};
}

void FileTimeToDateTime(const _FILETIME&, DateTime& dt) {
    dt.AddTime(kParamSecond, -dt.GetSeconds());  // to 0
}

void DateTimeToSystemTime(const DateTime& dt, _SYSTEMTIME& st) {
    st.wYear = static_cast<uint16_t>(dt.GetParameter(kParamYear));
    st.wMonth = static_cast<uint16_t>(dt.GetParameter(kParamMonth));
    st.wDayOfWeek = static_cast<uint16_t>(dt.GetParameter(kParamDayOfWeek) - 1);
    st.wDay = static_cast<uint16_t>(dt.GetParameter(kParamDayOfMonth));
    st.wHour = static_cast<uint16_t>(dt.GetParameter(kParamHour));
    st.wMinute = static_cast<uint16_t>(dt.GetParameter(kParamMinute));
    st.wSecond = static_cast<uint16_t>(dt.GetParameter(kParamSecond));
    st.wMilliseconds = 0;
}

void SystemTimeToDateTime(const _SYSTEMTIME& st, DateTime& dt) {
    dt = DateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

int GetTimeOfDay(timeval* pTV, timezone_* pTZ, bool bUTC) {
    timezone_ local{};
    if (!pTZ) pTZ = &local;
    *pTZ = timezone_{};
    if (pTV) {
        pTV->tv_sec = time(nullptr);
        pTV->tv_usec = 0;
        if (!bUTC) pTV->tv_sec += (pTZ->tz_dsttime ? 3600 : 0) - pTZ->tz_minuteswest * 60;
    }
    return 0;
}

int TimevalDifference(const timeval* pA, const timeval* pB, timeval* pOut) {
    timeval a = *pA, b = *pB;
    if (a.tv_usec < b.tv_usec) {
        const long n = (b.tv_usec - a.tv_usec) / 1000000 + 1;
        b.tv_usec -= n * 1000000;
        b.tv_sec += n;
    }
    if (a.tv_usec - b.tv_usec > 1000000) {
        const long n = (a.tv_usec - b.tv_usec) / 1000000;
        b.tv_usec += n * 1000000;
        b.tv_sec -= n;
    }
    pOut->tv_sec = a.tv_sec - b.tv_sec;
    pOut->tv_usec = a.tv_usec - b.tv_usec;
    if (a.tv_sec == b.tv_sec) {
        if (a.tv_usec == b.tv_usec) return 0;
        return a.tv_usec > b.tv_usec ? 1 : -1;
    }
    return a.tv_sec > b.tv_sec ? 1 : -1;
}

namespace Internal {

const TimeLocale gDefaultTimeLocale = {
    {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
    {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November",
     "December"},
    {"AM", "PM"},
    "%a %b %d %H:%M:%S %Y",
    "%m/%d/%y",
    "%H:%M:%S",
    "%I:%M:%S %p",
};

// Copies text while room for it and a terminator remains. The terminator is written but not counted.
bool Append(const char* pText, char*& pOut, uint32_t& nRemaining) {
    for (; *pText; ++pText) {
        if (nRemaining <= 1) return false;
        *pOut++ = *pText;
        --nRemaining;
    }
    if (nRemaining == 0) return false;
    *pOut = 0;
    return true;
}

// Digits of the value from the lowest (at most 8 characters in all), filled to the width; a zero or negative
// value has only fill. With bStrip the field's leading zeros and spaces are dropped.
bool WriteInt(int value, int width, char fill, bool bStrip, char*& pOut, uint32_t& nRemaining) {
    char digits[9];
    int n = 0;
    for (unsigned v = value > 0 ? static_cast<unsigned>(value) : 0; v && n < 8; v /= 10)
        digits[n++] = static_cast<char>('0' + v % 10);
    while (n < width && n < 8) digits[n++] = fill;
    char text[9];
    int len = 0;
    int i = n - 1;
    if (bStrip)
        while (i >= 0 && (digits[i] == '0' || digits[i] == ' ')) --i;
    for (; i >= 0; --i) text[len++] = digits[i];
    text[len] = 0;
    return Append(text, pOut, nRemaining);
}

}  // namespace Internal

namespace {

// Returns false when the output does not fit or a conversion fails.
bool FormatInto(char*& out, uint32_t& remaining, const char* fmt, const tm* t, const TimeLocale* loc) {
    using Internal::Append;
    using Internal::WriteInt;
    auto nested = [&](const char* sub) {
        const uint32_t r = Strftime(out, remaining, sub, t, nullptr);
        if (r == 0) return false;
        out += r;
        remaining -= r;
        return true;
    };
    auto one = [&](char c) {
        const char s[2] = {c, 0};
        return Append(s, out, remaining);
    };
    for (const char* f = fmt; *f; ++f) {
        if (*f != '%') {
            if (!one(*f)) return false;
            continue;
        }
        ++f;
        if (*f == 0) return one('%');
        bool strip = false;
        if (*f == '#' || *f == 'E' || *f == 'O') {
            strip = *f == '#';
            if (f[1] == 0) return one(*f);
            ++f;
        }
        const int year = t->tm_year + 1900;
        const int wMon = (t->tm_wday + 6) % 7;  // Monday 0
        bool ok = true;
        switch (*f) {
            case 'a':
            case 'A':
                if (t->tm_wday < 0 || t->tm_wday > 6) return false;
                ok = Append((*f == 'a' ? loc->mAbbrevDayNames : loc->mDayNames)[t->tm_wday], out, remaining);
                break;
            case 'b':
            case 'h':
            case 'B':
                if (t->tm_mon < 0 || t->tm_mon > 11) return false;
                ok = Append((*f == 'B' ? loc->mMonthNames : loc->mAbbrevMonthNames)[t->tm_mon], out, remaining);
                break;
            case 'c':
                ok = nested(loc->mDateTimeFormat);
                break;
            case 'C':
                ok = WriteInt(year / 100, 2, '0', strip, out, remaining);
                break;
            case 'd':
                ok = WriteInt(t->tm_mday, 2, '0', strip, out, remaining);
                break;
            case 'D':
                ok = nested("%m/%d/%y");
                break;
            case 'e':
                ok = WriteInt(t->tm_mday, 2, ' ', strip, out, remaining);
                break;
            case 'H':
                ok = WriteInt(t->tm_hour, 2, '0', strip, out, remaining);
                break;
            case 'I':
                ok = WriteInt(t->tm_hour % 12 == 0 ? 12 : t->tm_hour % 12, 2, '0', strip, out, remaining);
                break;
            case 'j':
                ok = WriteInt(t->tm_yday + 1, 3, '0', strip, out, remaining);
                break;
            case 'm':
                ok = WriteInt(t->tm_mon + 1, 2, '0', strip, out, remaining);
                break;
            case 'M':
                ok = WriteInt(t->tm_min, 2, '0', strip, out, remaining);
                break;
            case 'n':
                ok = one('\n');
                break;
            case 'p':
                ok = Append(loc->mAmPm[t->tm_hour < 12 ? 0 : 1], out, remaining);
                break;
            case 'r':
                ok = nested(loc->mTimeFormatAmPm);
                break;
            case 'R':
                ok = nested("%H:%M");
                break;
            case 'S':
                ok = WriteInt(t->tm_sec, 2, '0', strip, out, remaining);
                break;
            case 't':
                ok = one('\t');
                break;
            case 'T':
                ok = nested("%H:%M:%S");
                break;
            case 'u':
                ok = WriteInt(t->tm_wday == 0 ? 7 : t->tm_wday, 1, '0', strip, out, remaining);
                break;
            case 'U':
                ok = WriteInt((t->tm_yday - t->tm_wday + 7) / 7, 2, '0', strip, out, remaining);
                break;
            case 'V': {
                const int k = t->tm_yday - wMon + 7;
                int week = k / 7;
                if (k % 7 > 3)
                    ++week;
                else if (week == 0)
                    week = 53;
                ok = WriteInt(week, 2, '0', strip, out, remaining);
                break;
            }
            case 'w':
                ok = WriteInt(t->tm_wday, 1, '0', strip, out, remaining);
                break;
            case 'W':
                ok = WriteInt((t->tm_yday - wMon + 7) / 7, 2, '0', strip, out, remaining);
                break;
            case 'x':
                ok = nested(loc->mDateFormat);
                break;
            case 'X':
                ok = nested(loc->mTimeFormat);
                break;
            case 'y':
                ok = WriteInt(year % 100, 2, '0', strip, out, remaining);
                break;
            case 'Y':
                ok = WriteInt(year, 4, '0', strip, out, remaining);
                break;
            case 'Z':
                ok = Append("LT", out, remaining);
                break;
            default:
                ok = one(*f);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Reads at most as many digits as the maximum has, and fewer when the value would pass it.
bool ReadInt(const char*& p, int& value, int minimum, int maximum) {
    if (!IsDigit(*p)) return false;
    value = 0;
    int m = maximum;
    do {
        value = value * 10 + (*p++ - '0');
        m /= 10;
    } while (m != 0 && IsDigit(*p) && value * 10 <= maximum);
    return value >= minimum && value <= maximum;
}

const char* ParseInto(const char* in, const char* fmt, tm* t, const TimeLocale* loc, bool& centuryRead) {
    for (const char* f = fmt; *f; ++f) {
        if (Isspace(*f)) {
            while (Isspace(*in)) ++in;
            continue;
        }
        if (*f != '%') {
            if (*in != *f) return nullptr;
            ++in;
            continue;
        }
        ++f;
        while (*f == '#' || *f == 'E' || *f == 'O') ++f;
        int v = 0;
        auto matchName = [&](const char* const* full, const char* const* abbrev, int count, int& out) {
            for (int i = 0; i < count; ++i) {
                for (const char* name : {full[i], abbrev[i]}) {
                    const size_t len = Strlen(name);
                    if (Strnicmp(in, name, static_cast<uint32_t>(len)) == 0) {
                        out = i;
                        in += len;
                        return true;
                    }
                }
            }
            return false;
        };
        switch (*f) {
            case '%':
                if (*in != '%') return nullptr;
                ++in;
                break;
            case 'a':
            case 'A':
                if (!matchName(loc->mDayNames, loc->mAbbrevDayNames, 7, t->tm_wday)) return nullptr;
                break;
            case 'b':
            case 'B':
            case 'h':
                if (!matchName(loc->mMonthNames, loc->mAbbrevMonthNames, 12, t->tm_mon)) return nullptr;
                break;
            case 'C': {
                if (!ReadInt(in, v, 0, 99)) return nullptr;
                const int full = t->tm_year + 1900;
                t->tm_year = (centuryRead ? (full % 100 + v * 100) : v * 100) - 1900;
                centuryRead = true;
                break;
            }
            case 'y': {
                if (!ReadInt(in, v, 0, 99)) return nullptr;
                const int full = t->tm_year + 1900;
                t->tm_year = (centuryRead ? full / 100 * 100 + v : (v >= 69 ? 1900 + v : 2000 + v)) - 1900;
                centuryRead = true;
                break;
            }
            case 'Y':
                if (!ReadInt(in, v, 0, 9999)) return nullptr;
                t->tm_year = v - 1900;
                break;
            case 'd':
            case 'e':
                if (!ReadInt(in, t->tm_mday, 1, 31)) return nullptr;
                break;
            case 'H':
                if (!ReadInt(in, t->tm_hour, 0, 23)) return nullptr;
                break;
            case 'I':
                if (!ReadInt(in, v, 1, 12)) return nullptr;
                t->tm_hour = v == 12 ? 0 : v;
                break;
            case 'M':
                if (!ReadInt(in, t->tm_min, 0, 59)) return nullptr;
                break;
            case 'S':
                if (!ReadInt(in, t->tm_sec, 0, 61)) return nullptr;
                break;
            case 'j':
                if (!ReadInt(in, v, 1, 366)) return nullptr;
                t->tm_yday = v - 1;
                break;
            case 'm':
                if (!ReadInt(in, v, 1, 12)) return nullptr;
                t->tm_mon = v - 1;
                break;
            case 'w':
                if (!ReadInt(in, t->tm_wday, 0, 6)) return nullptr;
                break;
            case 'U':
            case 'W':
                if (!ReadInt(in, v, 0, 53)) return nullptr;
                break;
            case 'n':
            case 't':
                while (Isspace(*in)) ++in;
                break;
            case 'p': {
                const size_t rest = Strlen(in);
                for (int i = 0; i < 2; ++i) {
                    const char* name = loc->mAmPm[i];
                    if (Stricmp(in, name) == 0) {
                        if (t->tm_hour >= 12) return nullptr;
                        if (i == 1) t->tm_hour += 12;
                        in += rest;
                        goto matched;
                    }
                }
                return nullptr;
            matched:
                break;
            }
            case 'c':
                in = Strptime(in, "%x %X", t, nullptr);
                break;
            case 'D':
            case 'x':
                in = Strptime(in, "%m/%d/%y", t, nullptr);
                break;
            case 'R':
                in = Strptime(in, "%H:%M", t, nullptr);
                break;
            case 'r':
                in = Strptime(in, "%I:%M:%S %p", t, nullptr);
                break;
            case 'T':
            case 'X':
                in = Strptime(in, "%H:%M:%S", t, nullptr);
                break;
            default:
                return nullptr;
        }
        if (!in) return nullptr;
    }
    return in;
}

}  // namespace

uint32_t Strftime(char* pBuffer, uint32_t nCapacity, const char* pFormat, const tm* pTm, const TimeLocale* pLocale) {
    if (!pLocale) pLocale = &Internal::gDefaultTimeLocale;
    char* out = pBuffer;
    uint32_t remaining = nCapacity;
    if (remaining == 0 || !FormatInto(out, remaining, pFormat, pTm, pLocale)) return 0;
    *out = 0;
    return static_cast<uint32_t>(out - pBuffer);
}

const char* Strptime(const char* pInput, const char* pFormat, tm* pTm, const TimeLocale* pLocale) {
    if (!pLocale) pLocale = &Internal::gDefaultTimeLocale;
    bool centuryRead = false;
    return ParseInto(pInput, pFormat, pTm, pLocale, centuryRead);
}

}  // namespace Qel::StdC
