#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "rhythm_model.h"

namespace {

struct Date {
  uint32_t day;
  uint32_t month;
  uint32_t year;
};

// A tick driven the way the dialog drives it, recording which period fields
// were read.
struct TickFixture : ::testing::Test {
  RhythmState state = RHYTHM_STATE_START;
  std::string fields[RHYTHM_COUNT] = {"23", "33", "28"};
  std::vector<Rhythm> reads;

  bool Tick(Date birth, Date calc) {
    return RhythmTick(state, birth.day, birth.month, birth.year, calc.day, calc.month, calc.year,
                      [this](Rhythm r) {
                        reads.push_back(r);
                        return fields[r].c_str();
                      });
  }
};

TEST_F(TickFixture, EmptyBirthDateIsNotDrawableAndReadsNoPeriod) {
  EXPECT_TRUE(Tick({0, 0, 0}, {12, 12, 2026}));
  EXPECT_EQ(state.birthDayNumber, -1);
  EXPECT_EQ(state.calcDayNumber, DayNumber(12, 12, 2026));
  EXPECT_EQ(state.daysLived, state.calcDayNumber + 1);
  EXPECT_FALSE(IsChartDrawable(state));
  EXPECT_TRUE(reads.empty());
}

TEST_F(TickFixture, SameDatesAndPeriodsTwiceRepaintOnce) {
  EXPECT_TRUE(Tick({1, 9, 2026}, {10, 12, 2026}));
  ASSERT_EQ(reads, (std::vector<Rhythm>{Physical, Intellectual, Emotional}));
  EXPECT_EQ(state.daysLived, 100);
  // The periods are read again, but nothing changed, so nothing is repainted.
  EXPECT_FALSE(Tick({1, 9, 2026}, {10, 12, 2026}));
  EXPECT_EQ(reads.size(), 6u);
}

// A period typed while the dates stay put reaches the chart at the next tick;
// it used to wait for the day count to change, with the old curves beside the
// new field text.
TEST_F(TickFixture, PeriodEditsRepaintWithoutADayCountChange) {
  struct Step {
    const char* physical;
    Date calc;
    bool repaint;
    double period;
  };
  const Step steps[] = {
      {"23", {10, 12, 2026}, true, 23.0},     // first tick: day count changed
      {"11.5", {10, 12, 2026}, true, 11.5},   // period edited, same day
      {"11,5", {10, 12, 2026}, false, 11.5},  // same value written differently
      {"11,5", {11, 12, 2026}, true, 11.5},   // day changed
      {"x", {11, 12, 2026}, true, 0.0},       // no number: period 0
      {"", {11, 12, 2026}, false, 0.0},
      {"-0", {11, 12, 2026}, false, -0.0},  // draws as 0 does
  };
  for (const Step& step : steps) {
    fields[Physical] = step.physical;
    EXPECT_EQ(Tick({1, 9, 2026}, step.calc), step.repaint) << step.physical;
    EXPECT_EQ(state.periods[Physical], step.period) << step.physical;
  }
  EXPECT_TRUE(std::signbit(state.periods[Physical])) << "the new value is stored either way";
}

TEST_F(TickFixture, PeriodsAreNotReadWhileNotDrawable) {
  Tick({1, 9, 2026}, {10, 12, 2026});
  reads.clear();
  fields[Emotional] = "7";
  EXPECT_TRUE(Tick({11, 12, 2026}, {10, 12, 2026}));  // birth after the date
  EXPECT_FALSE(Tick({11, 12, 2026}, {10, 12, 2026}));
  EXPECT_TRUE(reads.empty());
  EXPECT_EQ(state.periods[Emotional], 28.0);
  EXPECT_TRUE(Tick({1, 9, 2026}, {10, 12, 2026}));
  EXPECT_EQ(state.periods[Emotional], 7.0);
}

TEST_F(TickFixture, DrawableBounds) {
  struct Case {
    Date birth;
    Date calc;
    int32_t daysLived;
    bool drawable;
  };
  const Case cases[] = {
      {{1, 1, 1800}, {31, 12, 1999}, 73049, true},
      {{1, 1, 1800}, {1, 1, 2000}, 73050, false},
      {{10, 12, 2026}, {11, 12, 2026}, 1, true},
      {{10, 12, 2026}, {10, 12, 2026}, 0, false},
      {{11, 12, 2026}, {10, 12, 2026}, -1, false},
      {{1, 1, 85}, {10, 12, 2026}, DayNumber(10, 12, 2026) - DayNumber(1, 1, 85), false},
      {{1, 1, 2000}, {0, 12, 2026}, -1 - DayNumber(1, 1, 2000), false},
      {{257, 1, 2000}, {1, 1, 2000}, 0, false},  // day 257 reads as day 1
  };
  for (const Case& c : cases) {
    state = RHYTHM_STATE_START;
    reads.clear();
    // The record starts at 0 days, so a tick to 0 days is no change.
    EXPECT_EQ(Tick(c.birth, c.calc), c.daysLived != 0);
    EXPECT_EQ(state.daysLived, c.daysLived);
    EXPECT_EQ(IsChartDrawable(state), c.drawable) << c.daysLived;
    EXPECT_EQ(reads.size(), c.drawable ? 3u : 0u);
  }
}

// The dialog holds field values as 32-bit numbers; the tick keeps only the
// low bits of each (8 for day and month, 16 for the year), so these all read
// as 1.1.2000, ten days before the calculation date.
TEST_F(TickFixture, FieldValuesNarrowToTheirLowBits) {
  const Date births[] = {{257, 1, 2000}, {1, 257, 2000}, {1, 1, 65536 + 2000}, {513, 769, 133072}};
  for (const Date& birth : births) {
    state = RHYTHM_STATE_START;
    EXPECT_TRUE(Tick(birth, {11, 1, 2000}));
    EXPECT_EQ(state.daysLived, 10) << birth.day << "." << birth.month << "." << birth.year;
  }
}

TEST(RhythmPercent, LegendValues) {
  struct Case {
    int32_t daysLived;
    int32_t physical;
    int32_t intellectual;
    int32_t emotional;
  };
  const Case cases[] = {{100, 57, -98, 90}, {23, -99, 32, -43}};
  for (const Case& c : cases) {
    RhythmState state = RHYTHM_STATE_START;
    state.daysLived = c.daysLived;
    for (int r = 0; r < RHYTHM_COUNT; ++r) {
      state.periods[r] = RHYTHM_TABLE[r].defaultPeriod;
    }
    EXPECT_EQ(RhythmPercent(state, Physical), c.physical) << c.daysLived;
    EXPECT_EQ(RhythmPercent(state, Intellectual), c.intellectual) << c.daysLived;
    EXPECT_EQ(RhythmPercent(state, Emotional), c.emotional) << c.daysLived;
  }
}

TEST(RhythmPercent, ZeroAndNegativePeriods) {
  RhythmState state = RHYTHM_STATE_START;
  state.daysLived = 100;
  state.periods[Physical] = 0.0;
  state.periods[Intellectual] = -33.0;
  state.periods[Emotional] = -0.0;
  EXPECT_EQ(RhythmPercent(state, Physical), 0);
  EXPECT_EQ(RhythmPercent(state, Intellectual), -98);
  EXPECT_EQ(RhythmPercent(state, Emotional), 0);
}

TEST(CycleValue, Shape) {
  EXPECT_EQ(CycleValue(0.0, 23.0), -1.0);
  EXPECT_NEAR(CycleValue(11.5, 23.0), 1.0, 1e-12);
  EXPECT_NEAR(CycleValue(23.0 / 4, 23.0), 0.0, 1e-6);
  EXPECT_TRUE(std::isnan(CycleValue(5.0, 0.0)));
}

TEST(TruncateToInt32, IsDefinedForEveryDouble) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    int32_t result;
  };
  const Case cases[] = {
      {std::nan(""), 0},
      {inf, 0},
      {-inf, 0},
      {2.9, 2},
      {-2.9, -2},
      {-0.5, 0},
      {1e300, INT32_MAX},
      {-1e300, INT32_MIN},
      {2147483647.5, INT32_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TruncateToInt32(c.value), c.result) << c.value;
  }
}

TEST(RhythmTable, LegendFormatsAreCodePage1251) {
  // "Ф" is 0xD4 in code page 1251.
  EXPECT_EQ(static_cast<unsigned char>(RHYTHM_TABLE[Physical].legendFormat[0]), 0xD4);
  EXPECT_EQ(RHYTHM_TABLE[Emotional].colour.red, 255);
  EXPECT_EQ(RHYTHM_TABLE[Intellectual].defaultPeriod, 33);
}

}  // namespace
