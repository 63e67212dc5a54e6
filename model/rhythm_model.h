// The calendar and rhythm model: day numbers from dates, the shared state, the
// once-a-second tick, the period text grammar and the cycle formulas.
//
// Platform-free: nothing here draws or talks to a window. The chart reads the
// state, the main dialog drives the tick. Depends only on the standard library.
#pragma once

#include <cstdint>
#include <string_view>

// Day number of a date: 1 January of year 0 is day 1, and the difference of two
// day numbers is the number of days between the dates. Every year divisible by
// 4 is a leap year. Returns -1 for a date that does not exist (day 0, month 0 or
// above 12, a day past the month's end; 29 February is accepted in every year).
int32_t DayNumber(uint8_t day, uint8_t month, uint16_t year);

// The three rhythms, in the order used everywhere: drawing, legend, fields.
enum Rhythm { Physical = 0, Intellectual = 1, Emotional = 2 };

constexpr int RHYTHM_COUNT = 3;

struct RhythmColour {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

struct RhythmInfo {
  int defaultPeriod;         // days
  RhythmColour colour;       // curve and legend colour
  const char* legendFormat;  // ANSI (code page 1251) format for wsprintfA, one %i
};

// Indexed by Rhythm.
extern const RhythmInfo RHYTHM_TABLE[RHYTHM_COUNT];

// Curves and legend are drawn only for fewer days lived than this: exactly 200
// years under the calendar of DayNumber.
constexpr int32_t MAX_DAYS_LIVED = 73050;

// The full turn used by every cycle evaluation. Slightly less than 2*pi, and
// deliberately so: the legend percentages depend on it.
constexpr double CYCLE_CONSTANT = 6.2831852;

constexpr int32_t START_PIXELS_PER_DAY = 30;

// The one record of state the program shares.
struct RhythmState {
  int32_t pixelsPerDay;          // horizontal zoom of the chart, 10..100
  int32_t calcDayNumber;         // DayNumber of the calculation date, -1 when invalid
  int32_t birthDayNumber;        // DayNumber of the birth date, -1 when invalid
  int32_t daysLived;             // calcDayNumber - birthDayNumber as of the last change
  double periods[RHYTHM_COUNT];  // in days, as last read from the period fields
};

constexpr RhythmState RHYTHM_STATE_START = {START_PIXELS_PER_DAY, 0, 0, 0, {0.0, 0.0, 0.0}};

// The program's one instance, living for the whole run.
extern RhythmState rhythmState;

// True when curves and legend can be drawn for the state.
bool IsChartDrawable(const RhythmState& state);

// -cos(t * CYCLE_CONSTANT / period): -1 on the day of birth, +1 at half a period.
// Not a number when the period is 0.
double CycleValue(double t, double period);

// Truncates toward zero. Not-a-number and infinities give 0, and values beyond
// the int32 range saturate, so that no conversion is ever undefined.
int32_t TruncateToInt32(double value);

// The legend percentage of rhythm r for the stored day count, -100..100.
int32_t RhythmPercent(const RhythmState& state, Rhythm r);

// Parses a period text: optional white space, sign, decimal mantissa with "."
// or "," as the point (Russian users write 28,5), optional exponent with e, E,
// d or D. The rest of the text is
// ignored; a text without a number gives 0.0. Overflow gives an infinity,
// underflow 0.0. A null pointer reads as an empty text.
double ParsePeriod(const char* text);
double ParsePeriod(std::string_view text);

// Length of the prefix of text that ParsePeriod reads as a number, leading
// white space included; 0 when there is no number.
size_t PeriodNumberLength(std::string_view text);

// Second half of the tick, after the day numbers are stored: stores the new
// day count and returns true when it changed.
bool RhythmUpdateDaysLived(RhythmState& state);

// Stores a freshly parsed period; true when it differs from the stored one.
bool RhythmUpdatePeriod(RhythmState& state, Rhythm r, double period);

// Runs one timer tick: recomputes both day numbers from the six date field
// values (narrowed as DayNumber takes them) and stores the day count. While
// the state is drawable it also rereads the three periods in Rhythm order
// through readPeriodText(Rhythm), which gives the field's text (const char*
// or anything convertible to std::string_view), so that a period typed while
// the dates stay put still reaches the chart. Returns true when the chart
// must be repainted: the day count or a period changed.
template <typename PeriodTextReader>
bool RhythmTick(RhythmState& state, uint32_t birthDay, uint32_t birthMonth, uint32_t birthYear,
                uint32_t calcDay, uint32_t calcMonth, uint32_t calcYear,
                PeriodTextReader&& readPeriodText) {
  state.birthDayNumber = DayNumber(static_cast<uint8_t>(birthDay), static_cast<uint8_t>(birthMonth),
                                   static_cast<uint16_t>(birthYear));
  state.calcDayNumber = DayNumber(static_cast<uint8_t>(calcDay), static_cast<uint8_t>(calcMonth),
                                  static_cast<uint16_t>(calcYear));
  bool changed = RhythmUpdateDaysLived(state);
  if (IsChartDrawable(state)) {
    for (int r = 0; r < RHYTHM_COUNT; ++r) {
      Rhythm rhythm = static_cast<Rhythm>(r);
      changed |= RhythmUpdatePeriod(state, rhythm, ParsePeriod(readPeriodText(rhythm)));
    }
  }
  return changed;
}
