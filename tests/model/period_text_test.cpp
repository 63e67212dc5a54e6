/*
 * Checks how ParsePeriod reads a number from the start of a text: leading white space, a sign,
 * digits with one '.' or ',' as the point, and an exponent marked by d, D, e or E. Reading stops
 * at the first character that does not fit, and a text with no number gives 0. Values out of range
 * become infinity or zero, and PeriodNumberLength reports how many characters the number took.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "rhythm_model.h"

namespace {

TEST(ParsePeriod, Grammar) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::string text;
    double value;
  };
  // "0.0000001e310" gives 1e303, so mantissa and exponent are combined without overflowing on the
  // way; an exponent letter or sign with no digits after it is ignored.
  const Case cases[] = {
      {"23", 23.0},
      {"23.5", 23.5},
      {".5", 0.5},
      {"5.", 5.0},
      {"+.5", 0.5},
      {"-7", -7.0},
      {"23,5", 23.5},
      {",5", 0.5},
      {"5,", 5.0},
      {"1,5.3", 1.5},
      {"1.5,3", 1.5},
      {"-2,5d1", -25.0},
      {",", 0.0},
      {"1,,5", 1.0},
      {"1d1", 10.0},
      {"1D1", 10.0},
      {"1e1", 10.0},
      {"1E+2", 100.0},
      {"25d-1", 2.5},
      {"1e", 1.0},
      {"1e+", 1.0},
      {"1d-x", 1.0},
      {"5-3", 5.0},
      {"1.5.5", 1.5},
      {"23 days", 23.0},
      {" \t\n\v\f\r28", 28.0},
      {"0x1A", 0.0},
      {"inf", 0.0},
      {"nan", 0.0},
      {"- 5", 0.0},
      {"+-5", 0.0},
      {".", 0.0},
      {"", 0.0},
      {"abc", 0.0},
      {"\xA0"
       "5",
       0.0},  // the code page's no-break space is not white space
      {"0012", 12.0},
      {"1e400", inf},
      {"-1e400", -inf},
      {"0.0000001e310", 1e303},
      {"1e-400", 0.0},
      {"1e-310", 1e-310},  // subnormal, still representable
      {"100000000000000000000e-420", 0.0},
      {"1e999999999999999999999", inf},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParsePeriod(c.text.c_str()), c.value) << '"' << c.text << '"';
  }
}

TEST(ParsePeriod, NullAndLongTexts) {
  EXPECT_EQ(ParsePeriod(static_cast<const char*>(nullptr)), 0.0);
  // 500 leading zeros do not stop the reading of the 42.25 that follows them.
  std::string longText(500, '0');
  longText += "42.25d0 and more";
  EXPECT_EQ(ParsePeriod(longText.c_str()), 42.25);
  EXPECT_TRUE(std::signbit(ParsePeriod("-0")));
}

TEST(ParsePeriod, NumberLength) {
  // The length includes the leading spaces: 2 + 4 = 6. For "1e+" only the 1 counts, because the
  // exponent has no digits.
  EXPECT_EQ(PeriodNumberLength("  23.5abc"), 6u);
  EXPECT_EQ(PeriodNumberLength("1e+"), 1u);
  EXPECT_EQ(PeriodNumberLength("28,5 days"), 4u);
  EXPECT_EQ(PeriodNumberLength("x1"), 0u);
  EXPECT_EQ(PeriodNumberLength("   "), 0u);
}

}  // namespace
