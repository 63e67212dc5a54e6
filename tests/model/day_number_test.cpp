/*
 * Checks DayNumber, which numbers the days from 1.1.0 onward and returns -1 for a date that does
 * not exist. The tests pin both ends of the range, check differences across month, year and
 * century boundaries, and walk all 65536 years to show that every date follows the one before it
 * by exactly one. In this calendar every fourth year is a leap year, centuries included.
 */
#include <gtest/gtest.h>

#include "rhythm_model.h"

namespace {

struct Date {
  int day;
  int month;
  int year;
};

// The casts narrow the fields to the widths DayNumber takes, so a test value above 255, or above
// 65535 for the year, would wrap before the call.
int32_t Number(Date d) {
  return DayNumber(static_cast<uint8_t>(d.day), static_cast<uint8_t>(d.month),
                   static_cast<uint16_t>(d.year));
}

TEST(DayNumber, RejectsDatesThatDoNotExist) {
  const Date invalid[] = {{0, 1, 2000},  {1, 0, 2000},  {1, 13, 2000}, {32, 1, 2000},
                          {30, 2, 2000}, {31, 4, 2001}, {31, 6, 1999}, {255, 12, 1}};
  for (Date d : invalid) {
    EXPECT_EQ(Number(d), -1) << d.day << "." << d.month << "." << d.year;
  }
  const Date valid[] = {{31, 1, 2001}, {29, 2, 2001}, {29, 2, 2000}, {30, 4, 2001}, {1, 1, 0}};
  for (Date d : valid) {
    EXPECT_GT(Number(d), 0) << d.day << "." << d.month << "." << d.year;
  }
}

TEST(DayNumber, FixedPoints) {
  EXPECT_EQ(Number({1, 1, 0}), 1);
  // 65536 years of 365 days plus 16384 leap days give 23937024.
  EXPECT_EQ(Number({31, 12, 65535}), 23937024);
}

TEST(DayNumber, DifferencesAcrossBoundaries) {
  struct Case {
    Date from;
    Date to;
    int32_t days;
  };
  // From 1.1.1800 to 1.1.2000 is 200 years with 50 leap days, 1900 among them: 73000 + 50 = 73050.
  const Case cases[] = {
      {{31, 12, 1999}, {1, 1, 2000}, 1},   {{28, 2, 2000}, {29, 2, 2000}, 1},
      {{29, 2, 2000}, {1, 3, 2000}, 1},    {{1, 1, 2000}, {1, 1, 2001}, 366},
      {{1, 1, 2001}, {1, 1, 2002}, 365},   {{1, 1, 1900}, {1, 1, 1901}, 366},
      {{29, 2, 2001}, {1, 3, 2001}, 0},    {{31, 1, 2001}, {1, 2, 2001}, 1},
      {{1, 1, 1800}, {1, 1, 2000}, 73050},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Number(c.to) - Number(c.from), c.days)
        << c.from.day << "." << c.from.month << "." << c.from.year << " .. " << c.to.day << "."
        << c.to.month << "." << c.to.year;
  }
}

// Every valid date of every year follows the one before it by exactly one day.
TEST(DayNumber, ConsecutiveDatesDifferByOneInEveryYear) {
  const int daysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Starting from 0 makes the first date, 1.1.0, have to be day 1.
  int32_t previous = 0;
  long long mismatches = 0;
  for (int year = 0; year <= 65535; ++year) {
    bool leap = year % 4 == 0;
    for (int month = 1; month <= 12; ++month) {
      int last = daysInMonth[month - 1] + (month == 2 && leap ? 1 : 0);
      for (int day = 1; day <= last; ++day) {
        int32_t n = Number({day, month, year});
        mismatches += n != previous + 1;
        previous = n;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(previous, 23937024);
}

}  // namespace
