// wsprintfA: the conversions the program uses and the common ones.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "api/gdi.h"

namespace {

// The buffer holds 1024 characters plus the terminator, and the returned count must match the
// string's length.
std::string Format(const char* format, ...) {
  char buffer[1025];
  va_list args;
  va_start(args, format);
  int n = wvsprintfA(buffer, format, args);
  va_end(args);
  EXPECT_EQ(n, static_cast<int>(std::strlen(buffer)));
  return buffer;
}

TEST(Wsprintf, IntegerConversions) {
  struct Case {
    const char* format;
    int32_t value;
    const char* expected;
  } cases[] = {
      {"%i%%", 57, "57%"},       {"%i%%", -98, "-98%"},
      {"%li", -1, "-1"},         {"%XH", 100, "64H"},
      {"%XH", -1, "FFFFFFFFH"},  {"%x", 255, "ff"},
      {"%#x", 255, "0xff"},      {"%#X", 0, "0"},
      {"%u", -1, "4294967295"},  {"%d", INT32_MIN, "-2147483648"},
      {"%5d|", 42, "   42|"},    {"%-5d|", 42, "42   |"},
      {"%05d", -42, "-0042"},    {"%.3d", 7, "007"},
      {"%08.3d", 7, "     007"}, {"%hd", 65537, "1"},
      {"%hu", -1, "65535"},      {"%c", 'A', "A"},
      {"%3c|", 'z', "  z|"},     {"[%q]", 0, "[q]"},
  };
  // Among the cases: "%#X" with 0 gets no prefix, "%08.3d" pads with spaces because a precision
  // overrides the 0 flag, "%hd" keeps the low 16 bits of 65537, and an unknown conversion like
  // "%q" prints its letter.
  for (const Case& c : cases) {
    EXPECT_EQ(Format(c.format, c.value), c.expected) << c.format;
  }
}

TEST(Wsprintf, DayCountBoxText) {
  int32_t daysLived = -1;
  EXPECT_EQ(Format("День № %li\n(%XH)", daysLived, daysLived), "День № -1\n(FFFFFFFFH)");
}

TEST(Wsprintf, Strings) {
  EXPECT_EQ(Format("<%s>", "abc"), "<abc>");
  EXPECT_EQ(Format("<%.2s>", "abc"), "<ab>");
  EXPECT_EQ(Format("<%5s>", "ab"), "<   ab>");
  EXPECT_EQ(Format("<%-5s>", "ab"), "<ab   >");
  EXPECT_EQ(Format("<%s>", static_cast<const char*>(nullptr)), "<(null)>");
  // A lone % at the end produces nothing.
  EXPECT_EQ(Format("trailing %"), "trailing ");
  EXPECT_EQ(Format("%s=%i", "Физический", 5), "Физический=5");
}

TEST(Wsprintf, StopsAt1024Characters) {
  std::string longText(3000, 'x');
  char buffer[1100];
  std::memset(buffer, '#', sizeof(buffer));
  int n = wsprintfA(buffer, "%s%s", longText.c_str(), "tail");
  // Output stops at 1024 characters: the terminator lands at index 1024 and byte 1025 keeps its
  // marker.
  EXPECT_EQ(n, 1024);
  EXPECT_EQ(buffer[1024], '\0');
  EXPECT_EQ(buffer[1025], '#');
}

}  // namespace
