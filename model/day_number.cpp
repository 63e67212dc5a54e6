// Day numbers: a continuous count of days in which every year divisible by 4
// is a leap year, 1 January of year 0 being day 1.
#include "rhythm_model.h"

namespace {

// February has 29 days here in every year: this table only rejects days that
// cannot exist. The days-before column counts a February of 28 days.
constexpr uint16_t DAYS_IN_MONTH[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr uint16_t DAYS_BEFORE_MONTH[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

}  // namespace

int32_t DayNumber(uint8_t day, uint8_t month, uint16_t year) {
  if (day == 0 || month == 0 || month > 12) {
    return -1;
  }
  if (day > DAYS_IN_MONTH[month - 1]) {
    return -1;
  }
  // 1461 * 65535 = 95,746,635 fits comfortably in 32 bits.
  int32_t n = day + DAYS_BEFORE_MONTH[month - 1] + (1461 * static_cast<int32_t>(year)) / 4 + 1;
  // In a leap year the quarter day above already counts 29 February, which
  // January and February must not include yet.
  if (month <= 2 && year % 4 == 0) {
    n -= 1;
  }
  return n;
}
