/*
 * Checks the date class, its conversions to C records, and the Strftime and Strptime pair against
 * fixed values and independent references. A DateTime is compared mostly through its count of
 * seconds, in which 1 January of year 1 begins at 86400, or through the fields read back from it.
 * Small helpers build the dates and the tm records that the formatting tests use. One test runs
 * python3 in a child process and skips itself if that gives nothing; others read the system clock
 * or set the C locale for time.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "runtime/stdc/DateTime.h"

namespace {

using namespace Qel::StdC;

// The time of day defaults to midnight, so a date alone gives a whole multiple of 86400 seconds.
DateTime At(uint32_t y, uint32_t mo, uint32_t d, uint32_t h = 0, uint32_t mi = 0, uint32_t s = 0) {
    return DateTime(y, mo, d, h, mi, s);
}

struct Ymd {
    uint32_t y, m, d;
};
Ymd YmdOf(const DateTime& t) {
    return {t.GetParameter(kParamYear), t.GetParameter(kParamMonth), t.GetParameter(kParamDayOfMonth)};
}

// Every day of years 1 to 3000 against the ordinals and ISO weekdays of Python's datetime.date.
TEST(DateTime, EveryDayOfYears1To3000MatchesPython) {
    // Each output line holds year, month, day, ordinal, ISO weekday and day of the year, in the
    // order in which fscanf reads them below; change both together. A single \n ends a line of the
    // script, while the doubled backslash leaves an escape for Python to interpret.
    const char* cmd =
        "python3 -c \"import datetime as D, calendar as C, sys\n"
        "for y in range(1, 3001):\n"
        "  out = []; yd = 0\n"
        "  for m in range(1, 13):\n"
        "    for d in range(1, C.monthrange(y, m)[1] + 1):\n"
        "      x = D.date(y, m, d); yd += 1\n"
        "      out.append('%d %d %d %d %d %d' % (y, m, d, x.toordinal(), x.isoweekday(), yd))\n"
        "  sys.stdout.write('\\n'.join(out) + '\\n')\"";
    // popen starts a shell, so it can succeed even where python3 is missing. That case shows up as
    // a count of zero after the loop.
    FILE* p = popen(cmd, "r");
    if (!p) GTEST_SKIP() << "python3 not available";
    unsigned y, m, d, wd, yd;
    long long ordinal;
    long count = 0, mismatches = 0;
    while (fscanf(p, "%u %u %u %lld %u %u", &y, &m, &d, &ordinal, &wd, &yd) == 6) {
        ++count;
        // A time other than midnight shows that the time of day does not disturb the date fields,
        // nor the date the time.
        const DateTime t = At(y, m, d, 13, 14, 15);
        // The Python ordinal is 1 for 1 January of year 1, the same day count as here. ISO
        // weekdays run from Monday 1 to Sunday 7, and wd % 7 + 1 turns them into Sunday 1 to
        // Saturday 7: 7 becomes 1 and 6 becomes 7.
        const bool ok = t.GetSeconds() == ordinal * 86400 + 13 * 3600 + 14 * 60 + 15 &&
                        t.GetParameter(kParamDayOfWeek) == wd % 7 + 1 && t.GetParameter(kParamYear) == y &&
                        t.GetParameter(kParamMonth) == m && t.GetParameter(kParamDayOfMonth) == d &&
                        t.GetParameter(kParamDayOfYear) == yd && GetDayOfYear(m, d, y) == yd &&
                        t.GetParameter(kParamHour) == 13 && t.GetParameter(kParamMinute) == 14 &&
                        t.GetParameter(kParamSecond) == 15;
        // Every mismatch is counted, but only the first four are printed, so a broken calendar
        // does not flood the log with a million lines.
        if (!ok && ++mismatches < 5) ADD_FAILURE() << y << "-" << m << "-" << d;
    }
    const int rc = pclose(p);
    if (count == 0) GTEST_SKIP() << "python3 produced nothing (rc " << rc << ")";
    // 3000 years of 365 days plus 727 leap days (750 - 30 + 7). A script that stopped halfway
    // fails here instead of passing on fewer days.
    EXPECT_EQ(count, 1095727);
    EXPECT_EQ(mismatches, 0);
}

TEST(DateTime, FixedPointsOfTheCount) {
    EXPECT_EQ(At(1, 1, 1).GetSeconds(), 86400);
    // Days of the week count from Sunday as 1, so 2 is a Monday.
    EXPECT_EQ(At(1, 1, 1).GetParameter(kParamDayOfWeek), 2u);
    // The distance to the Unix epoch: 719163 days of 86400 seconds. The clock test below subtracts
    // the same number.
    EXPECT_EQ(At(1970, 1, 1).GetSeconds(), 62135683200);
    // Day 366 of a leap year is where a division by year length easily slips into the next year,
    // so year, month and day are all checked.
    const DateTime end2012 = At(2012, 12, 31);
    EXPECT_EQ(end2012.GetParameter(kParamYear), 2012u);
    EXPECT_EQ(end2012.GetParameter(kParamDayOfYear), 366u);
    EXPECT_EQ(end2012.GetParameter(kParamMonth), 12u);
    EXPECT_EQ(end2012.GetParameter(kParamDayOfMonth), 31u);
    EXPECT_EQ(At(1204, 12, 31).GetParameter(kParamYear), 1204u);
    EXPECT_EQ(At(3012, 1, 1).GetParameter(kParamYear), 3012u);
    EXPECT_EQ(At(2013, 1, 15).GetParameter(kParamWeekOfYear), 3u);
    EXPECT_EQ(At(2013, 3, 8).GetParameter(kParamWeekOfMonth), 2u);
    EXPECT_EQ(At(2013, 3, 8).GetParameter(static_cast<Parameter>(11)), 0u);
}

TEST(DateTime, SetCarriesAndKeeps) {
    // Overflow is carried, not refused: month 14 of 2013 is February 2014, and 30 February 2013
    // runs two days past the 28th to 2 March.
    struct Case {
        uint32_t y, m, d;
        Ymd expect;
    } cases[] = {
        {2013, 14, 1, {2014, 2, 1}},
        {2013, 2, 30, {2013, 3, 2}},
        {2013, 2, 31, {2013, 3, 3}},
        {2012, 25, 1, {2014, 1, 1}},
    };
    for (const auto& c : cases) {
        const Ymd r = YmdOf(At(c.y, c.m, c.d));
        EXPECT_EQ(r.y, c.expect.y);
        EXPECT_EQ(r.m, c.expect.m);
        EXPECT_EQ(r.d, c.expect.d);
    }
    DateTime t = At(2013, 5, 6, 7, 8, 9);
    // Year 0 leaves 2013 in place, just as the keep value does for month, hour and second, while
    // minute 0 is stored as a real zero.
    t.Set(0, kDateTimeParameterKeep, 20, kDateTimeParameterKeep, 0, kDateTimeParameterKeep);
    EXPECT_EQ(t.GetSeconds(), At(2013, 5, 20, 7, 0, 9).GetSeconds());
    t.SetParameter(kParamMonth, 2);
    EXPECT_EQ(t.GetSeconds(), At(2013, 2, 20, 7, 0, 9).GetSeconds());
    // 20 February 2013 is a Wednesday, so the Sunday that begins its week is the 17th.
    t.SetParameter(kParamDayOfWeek, 1);  // to the Sunday of the same week
    EXPECT_EQ(YmdOf(t).d, 17u);
    t.SetParameter(kParamDayOfWeek, 9);  // ignored
    EXPECT_EQ(YmdOf(t).d, 17u);
    t.SetParameter(kParamDayOfYear, 1);
    EXPECT_EQ(YmdOf(t).m, 1u);
    EXPECT_EQ(YmdOf(t).d, 1u);
    // From 1 January, going to week 3 moves on by two whole weeks and keeps the weekday, which
    // gives the 15th.
    t.SetParameter(kParamWeekOfYear, 3);
    EXPECT_EQ(YmdOf(t).d, 15u);
    t.SetParameter(kParamYear, 2000);
    EXPECT_EQ(YmdOf(t).y, 2000u);
}

TEST(DateTime, AddTime) {
    DateTime t = At(2013, 1, 15);
    // Going back from January borrows from the year. The 25 months added next carry over two year
    // ends, from December 2012 to January 2015.
    t.AddTime(kParamMonth, -1);
    EXPECT_EQ(t.GetSeconds(), At(2012, 12, 15).GetSeconds());
    t.AddTime(kParamMonth, 25);
    EXPECT_EQ(t.GetSeconds(), At(2015, 1, 15).GetSeconds());
    DateTime jan31 = At(2013, 1, 31);
    // 31 February does not exist in 2013; the three days past the 28th carry over to 3 March.
    jan31.AddTime(kParamMonth, 1);  // the day number is kept
    EXPECT_EQ(jan31.GetSeconds(), At(2013, 3, 3).GetSeconds());
    DateTime leap = At(2012, 2, 29, 10);
    // 29 February has no counterpart in 2013 and becomes 1 March, with the hour kept.
    leap.AddTime(kParamYear, 1);
    EXPECT_EQ(leap.GetSeconds(), At(2013, 3, 1, 10).GetSeconds());
    DateTime small = At(1, 1, 2);
    // The count stops at 0 instead of going negative or wrapping round.
    small.AddTime(kParamSecond, -1000000000000LL);
    EXPECT_EQ(small.GetSeconds(), 0);
    DateTime h = At(2013, 1, 1, 23);
    // 23:00 plus two hours crosses midnight to 2 January 01:00; the half hour and the week then
    // give 9 January 01:30.
    h.AddTime(kParamHour, 2);
    h.AddTime(kParamMinute, 30);
    h.AddTime(kParamWeekOfYear, 1);
    EXPECT_EQ(h.GetSeconds(), At(2013, 1, 9, 1, 30).GetSeconds());
}

TEST(DateTime, CompareModes) {
    const DateTime late = At(2013, 4, 4, 23, 59);
    const DateTime early = At(2013, 4, 4, 0, 1);
    // The first flag compares dates and the second times of day. On the same day the date alone is
    // equal, whatever the hours.
    EXPECT_EQ(late.Compare(early, true, false), 0);
    EXPECT_EQ(late.Compare(early, false, true), 1);
    EXPECT_EQ(late.Compare(early, true, true), 1);
    // With both flags off the values are still compared, not taken as equal.
    EXPECT_EQ(early.Compare(late, false, false), -1);
    EXPECT_EQ(At(2013, 4, 3, 23).Compare(early, true, false), -1);
}

TEST(DateTime, CalendarHelpers) {
    // Century years are leap years only when 400 divides them: 1900 and 2100 are not, 2000 and
    // 2400 are.
    EXPECT_EQ(GetDaysInMonth(2, 1900), 28u);
    EXPECT_EQ(GetDaysInMonth(2, 2000), 29u);
    // A month outside 1 to 12 gives 0 days, so callers can tell it from a real month.
    EXPECT_EQ(GetDaysInMonth(13, 2000), 0u);
    EXPECT_EQ(GetDaysInMonth(0, 2000), 0u);
    EXPECT_EQ(GetDaysInYear(2100), 365u);
    EXPECT_EQ(GetDaysInYear(2400), 366u);
    // 31 days of January, 29 of February in a leap year, and one more.
    EXPECT_EQ(GetDayOfYear(3, 1, 2012), 61u);
}

TEST(DateTime, RecordConversions) {
    const DateTime t = At(2013, 1, 5, 15, 7, 9);
    tm rec;
    DateTimeToTm(t, rec);
    // The tm record counts years from 1900, and months, weekdays and days of the year from 0, so
    // each of these differs from the matching DateTime field.
    EXPECT_EQ(rec.tm_year, 113);
    EXPECT_EQ(rec.tm_mon, 0);
    EXPECT_EQ(rec.tm_mday, 5);
    EXPECT_EQ(rec.tm_wday, 6);  // a Saturday
    EXPECT_EQ(rec.tm_yday, 4);
    EXPECT_EQ(rec.tm_hour, 15);
    DateTime back;
    TmToDateTime(rec, back);
    EXPECT_EQ(back.GetSeconds(), t.GetSeconds());

    _SYSTEMTIME st;
    DateTimeToSystemTime(t, st);
    EXPECT_EQ(st.wYear, 2013);
    EXPECT_EQ(st.wDayOfWeek, 6);
    EXPECT_EQ(st.wMilliseconds, 0);
    DateTime fromSt;
    SystemTimeToDateTime(st, fromSt);
    EXPECT_EQ(fromSt.GetSeconds(), t.GetSeconds());

    _FILETIME ft{1, 2};
    DateTimeToFileTime(t, ft);
    EXPECT_EQ(ft.dwLowDateTime | ft.dwHighDateTime, 0u);
    DateTime fromFt = t;
    FileTimeToDateTime(ft, fromFt);
    EXPECT_EQ(fromFt.GetSeconds(), 0);
}

TEST(DateTime, CurrentTimeAndZoneAgreeWithTheCLibrary) {
    const time_t now = time(nullptr);
    const DateTime utc(kTimeFrameUniversal);
    // now was read a moment earlier, so a difference of up to two seconds is allowed.
    EXPECT_NEAR(static_cast<double>(utc.GetSeconds() - 62135683200), static_cast<double>(now), 2.0);
    timeval tv;
    // Starts with non-zero values, so the zero checked below must have been written by the call.
    timezone_ tz{5, 5};
    EXPECT_EQ(GetTimeOfDay(&tv, &tz, false), 0);
    EXPECT_EQ(tv.tv_usec, 0);
    EXPECT_EQ(tz.tz_minuteswest, 0);
    EXPECT_NEAR(static_cast<double>(tv.tv_sec), static_cast<double>(now), 2.0);
    EXPECT_EQ(GetDaylightSavingsBias(), 3600);

    tm local;
    localtime_r(&now, &local);
    // tm_gmtoff includes daylight saving, and the bias is expected without it: 7200 in summer at
    // one hour east of UTC gives 3600. A negative tm_isdst means unknown and counts as no daylight
    // saving.
    const int64_t expectBias = local.tm_gmtoff - (local.tm_isdst > 0 ? 3600 : 0);
    EXPECT_EQ(GetTimeZoneBias(), expectBias);
    EXPECT_EQ(IsDST(), local.tm_isdst > 0);
    EXPECT_EQ(GetCurrent(kParamYear), static_cast<uint32_t>(local.tm_year + 1900));
}

TEST(DateTime, TimevalDifference) {
    // The result is a minus b with the microseconds kept from 0 to 999999 and the sign carried by
    // the seconds. So 4.000100 less 4.000300, which is -200 microseconds, becomes -1 second and
    // 999800. Microseconds of a million or more in the input are carried into the seconds.
    struct Case {
        timeval a, b, out;
        int sign;
    } cases[] = {
        {{5, 200}, {3, 900}, {1, 999300}, 1}, {{10, 3500000}, {10, 0}, {3, 500000}, 1}, {{7, 7}, {7, 7}, {0, 0}, 0},
        {{3, 900}, {5, 200}, {-2, 700}, -1},  {{4, 100}, {4, 300}, {-1, 999800}, -1},
    };
    for (const auto& c : cases) {
        timeval out{};
        EXPECT_EQ(TimevalDifference(&c.a, &c.b, &out), c.sign) << c.a.tv_sec << "." << c.a.tv_usec;
        EXPECT_EQ(out.tv_sec, c.out.tv_sec);
        EXPECT_EQ(out.tv_usec, c.out.tv_usec);
    }
}

// Takes the full year and a month from 1. Going through DateTime also fills in the weekday and the
// day of the year, which conversions such as %a and %j need.
tm MakeTm(int year, int mon, int mday, int hour, int min, int sec) {
    DateTime t(static_cast<uint32_t>(year), static_cast<uint32_t>(mon), static_cast<uint32_t>(mday),
               static_cast<uint32_t>(hour), static_cast<uint32_t>(min), static_cast<uint32_t>(sec));
    tm r;
    DateTimeToTm(t, r);
    return r;
}

TEST(Strftime, SaveSlotFormatAndCapacity) {
    const tm t = MakeTm(2013, 1, 5, 15, 7, 0);
    char buf[30];
    EXPECT_EQ(Strftime(buf, sizeof buf, "%b %d, %Y %I:%M %p", &t), 21u);
    EXPECT_STREQ(buf, "Jan 05, 2013 03:07 PM");
    // The result counts 21 characters without the terminator, so 22 bytes are the least that
    // works. A buffer too small by one byte gives 0, not a shortened text.
    EXPECT_EQ(Strftime(buf, 21, "%b %d, %Y %I:%M %p", &t), 0u);
    EXPECT_EQ(Strftime(buf, 22, "%b %d, %Y %I:%M %p", &t), 21u);
    EXPECT_EQ(Strftime(buf, 0, "x", &t), 0u);
    // A nested expansion that does not fit fails the whole call.
    EXPECT_EQ(Strftime(buf, 8, "%T", &t), 0u);
    EXPECT_EQ(Strftime(buf, 9, "%T", &t), 8u);
}

TEST(Strftime, FieldsModifiersAndLiterals) {
    tm t = MakeTm(2013, 1, 5, 0, 7, 0);
    struct Case {
        const char* fmt;
        const char* out;
    } cases[] = {
        {"%d", "05"},       {"%e", " 5"},
        {"%#d", "5"},       {"%#H", ""},
        {"%I", "12"},       {"%%", "%"},
        {"%Q", "Q"},        {"abc%", "abc%"},
        {"%Ed%Oe", "05 5"}, {"%Z", "LT"},
        {"%u", "6"},        {"%j", "005"},
        {"%C", "20"},       {"%c", "Sat Jan 05 00:07:00 2013"},
        {"%#j", "5"},       {"%n%t", "\n\t"},
    };
    char buf[64];
    // The returned count is not checked here, since 0 is also the proper result for the empty text
    // of %#H.
    for (const auto& c : cases) {
        Strftime(buf, sizeof buf, c.fmt, &t);
        EXPECT_STREQ(buf, c.out) << c.fmt;
    }
    t = MakeTm(2013, 1, 6, 0, 0, 0);  // a Sunday
    Strftime(buf, sizeof buf, "%u %w", &t);
    EXPECT_STREQ(buf, "7 0");
    // Weekdays run from 0 to 6 and months from 0 to 11. A name looked up outside that range fails
    // the whole call, so the name tables are not read past their ends.
    t.tm_wday = 7;
    EXPECT_EQ(Strftime(buf, sizeof buf, "%a", &t), 0u);
    t.tm_mon = 12;
    EXPECT_EQ(Strftime(buf, sizeof buf, "%B", &t), 0u);
    t.tm_year = 123456789 - 1900;  // only the lowest 8 digits of a long field
    t.tm_mon = 0;
    Strftime(buf, sizeof buf, "%Y", &t);
    EXPECT_STREQ(buf, "23456789");
}

// The conversions shared with the C library agree with glibc's strftime in the C locale.
TEST(Strftime, MatchesGlibcInTheCLocale) {
    // Names such as those of %a and %B depend on the locale on the C library's side.
    setlocale(LC_TIME, "C");
    // %c is left out: the table above expects "Jan 05" from it, while glibc pads the day with a
    // space.
    const char* convs[] = {"%a", "%A", "%b", "%h", "%B", "%C", "%d", "%D", "%e", "%H", "%I", "%j", "%m", "%M", "%p",
                           "%r", "%R", "%S", "%T", "%u", "%U", "%w", "%W", "%x", "%X", "%y", "%Y", "%%", "%n", "%t"};
    // A fixed seed gives the same number sequence in every run, so a mismatch can be reproduced.
    std::mt19937 rng(2013);
    int mismatches = 0;
    for (int i = 0; i < 20000; ++i) {
        // Years from 1000 to 9999 have four digits, so differences in padding short years do not
        // come into play.
        const int year = 1000 + static_cast<int>(rng() % 9000);
        const int mon = 1 + static_cast<int>(rng() % 12);
        // Limited to the length of the month, so that MakeTm does not carry the date into the next
        // one.
        const int day = 1 + static_cast<int>(rng() % GetDaysInMonth(mon, year));
        const tm t = MakeTm(year, mon, day, static_cast<int>(rng() % 24), static_cast<int>(rng() % 60),
                            static_cast<int>(rng() % 60));
        for (const char* c : convs) {
            char ours[64], theirs[64];
            Strftime(ours, sizeof ours, c, &t);
            strftime(theirs, sizeof theirs, c, &t);
            if (strcmp(ours, theirs) != 0 && ++mismatches < 10)
                ADD_FAILURE() << c << " " << year << "-" << mon << "-" << day << ": '" << ours << "' vs '" << theirs
                              << "'";
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(Strptime, ParsesFieldsAndFailsCleanly) {
    tm t{};
    // A named array, so that the returned end pointer can be compared with a position in the same
    // string.
    const char in[] = "2013-01-05";
    EXPECT_EQ(Strptime(in, "%Y-%m-%d", &t), in + 10);
    EXPECT_EQ(t.tm_year, 113);
    EXPECT_EQ(t.tm_mon, 0);
    EXPECT_EQ(t.tm_mday, 5);

    tm y{};
    // Two-digit years split at 69: 69 is 1969, while 68 is 2068, stored as 168.
    ASSERT_NE(Strptime("69", "%y", &y), nullptr);
    EXPECT_EQ(y.tm_year, 69);
    ASSERT_NE(Strptime("68", "%y", &y), nullptr);
    EXPECT_EQ(y.tm_year, 168);
    // With a century given as well, the split does not apply: 19 and 05 make 1905 in either order.
    ASSERT_NE(Strptime("19 05", "%C %y", &y), nullptr);
    EXPECT_EQ(y.tm_year, 5);
    ASSERT_NE(Strptime("05 19", "%y %C", &y), nullptr);
    EXPECT_EQ(y.tm_year, 5);

    tm h{};
    // 2 can begin a two-digit hour, so 24 is read whole and refused as above 23. 3 cannot, so "35"
    // below gives hour 3 and leaves the "5" unread.
    EXPECT_EQ(Strptime("24", "%H", &h), nullptr);
    const char thirtyFive[] = "35";
    EXPECT_EQ(Strptime(thirtyFive, "%H", &h), thirtyFive + 1);  // takes "3" and stops
    EXPECT_EQ(h.tm_hour, 3);

    for (const char* day : {"monday", "Mon", "MONDAY x"}) {
        tm w{};
        ASSERT_NE(Strptime(day, "%a", &w), nullptr) << day;
        EXPECT_EQ(w.tm_wday, 1);
    }
    tm mo{};
    EXPECT_NE(Strptime("sEpTeMbEr", "%B", &mo), nullptr);
    EXPECT_EQ(mo.tm_mon, 8);

    tm pm{};
    // One space in the format matches the run of three in the input.
    ASSERT_NE(Strptime("03:07   PM", "%I:%M %p", &pm), nullptr);
    EXPECT_EQ(pm.tm_hour, 15);
    // 12 am is hour 0, so the 12 has to be replaced, not kept or added to.
    ASSERT_NE(Strptime("12:00:01 am", "%r", &pm), nullptr);
    EXPECT_EQ(pm.tm_hour, 0);
    // A letter directly after "PM" makes the match fail, although unread text after a space was
    // accepted for "MONDAY x".
    EXPECT_EQ(Strptime("03:07 PMX", "%I:%M %p", &pm), nullptr);

    tm lit{};
    EXPECT_EQ(Strptime("2013/01", "%Y-%m", &lit), nullptr);
    EXPECT_EQ(lit.tm_year, 113);  // set before the mismatch, and kept
    // An unknown conversion fails in parsing, whereas Strftime writes its letter out.
    EXPECT_EQ(Strptime("5", "%q", &lit), nullptr);
    tm full{};
    // For parsing, %c stands for a numeric month/day/year and a time, not for the layout with
    // names that Strftime writes.
    ASSERT_NE(Strptime("01/05/13 15:07:09", "%c", &full), nullptr);
    EXPECT_EQ(full.tm_year, 113);
    EXPECT_EQ(full.tm_sec, 9);
    // The text counts days from 1 and tm_yday from 0, so 100 is stored as 99.
    ASSERT_NE(Strptime("100%", "%j%%", &full), nullptr);
    EXPECT_EQ(full.tm_yday, 99);
}

TEST(Strptime, RoundTripsStrftimeOfTheSameFormat) {
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        const int year = 1970 + static_cast<int>(rng() % 98);
        const int mon = 1 + static_cast<int>(rng() % 12);
        // Days up to 28 exist in every month, so no date is carried.
        const tm t = MakeTm(year, mon, 1 + static_cast<int>(rng() % 28), static_cast<int>(rng() % 24),
                            static_cast<int>(rng() % 60), static_cast<int>(rng() % 60));
        char buf[64];
        const char* fmt = "%A %d %B %Y %H:%M:%S";
        ASSERT_GT(Strftime(buf, sizeof buf, fmt, &t), 0u);
        tm back{};
        const char* end = Strptime(buf, fmt, &back);
        // Has to stop the test on failure, because the next line reads through end.
        ASSERT_NE(end, nullptr) << buf;
        EXPECT_EQ(*end, 0);
        EXPECT_EQ(back.tm_year, t.tm_year);
        EXPECT_EQ(back.tm_mon, t.tm_mon);
        EXPECT_EQ(back.tm_mday, t.tm_mday);
        // Comes back from the day name in the text. tm_yday is not compared, as this format does
        // not carry it.
        EXPECT_EQ(back.tm_wday, t.tm_wday);
        EXPECT_EQ(back.tm_hour, t.tm_hour);
        EXPECT_EQ(back.tm_min, t.tm_min);
        EXPECT_EQ(back.tm_sec, t.tm_sec);
    }
}

}  // namespace
