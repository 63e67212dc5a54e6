// The shared state, the rhythm table, the tick's update rule and the cycle
// formulas.
#include <cmath>
#include <limits>

#include "rhythm_model.h"

const RhythmInfo RHYTHM_TABLE[RHYTHM_COUNT] = {
    {23, {0, 255, 0}, "Физический = %i%%"},
    {33, {0, 0, 255}, "Интеллектуальный = %i%%"},
    {28, {255, 0, 0}, "Эмоциональный = %i%%"},
};

RhythmState rhythmState = RHYTHM_STATE_START;

bool IsChartDrawable(const RhythmState& state) {
  return state.daysLived > 0 && state.daysLived < MAX_DAYS_LIVED && state.calcDayNumber > 0 &&
         state.birthDayNumber > 0;
}

double CycleValue(double t, double period) {
  return -std::cos((t * CYCLE_CONSTANT) / period);
}

int32_t TruncateToInt32(double value) {
  if (!std::isfinite(value)) {
    return 0;
  }
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(value);
}

int32_t RhythmPercent(const RhythmState& state, Rhythm r) {
  return TruncateToInt32(100.0 * CycleValue(state.daysLived, state.periods[r]));
}

bool RhythmUpdateDaysLived(RhythmState& state) {
  int32_t n = state.calcDayNumber - state.birthDayNumber;
  if (n == state.daysLived) {
    return false;
  }
  state.daysLived = n;
  return true;
}

bool RhythmUpdatePeriod(RhythmState& state, Rhythm r, double period) {
  // The parser never yields a NaN, so == is an exact comparison here; 0.0
  // and -0.0 compare equal and draw the same.
  bool changed = period != state.periods[r];
  state.periods[r] = period;
  return changed;
}
