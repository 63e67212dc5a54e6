// The code page edge: CP1251 against glibc's own table, and UTF-8 handling.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "gdi/cp1251.h"

namespace {

std::string Bytes(const char8_t* utf8) {
  return reinterpret_cast<const char*>(utf8);
}

// glibc's CP1251 converter is an independent source for the table. Byte 0x98
// is undefined there; we map it to U+0098 so that it survives a round trip.
TEST(Cp1251, MatchesTheSystemConverter) {
  iconv_t cd = iconv_open("UTF-32LE", "CP1251");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (int c = 0; c < 256; ++c) {
    if (c == 0x98) {
      EXPECT_EQ(Cp1251ToUnicode(0x98), U'\u0098');
      continue;
    }
    char in = static_cast<char>(c);
    char* inPtr = &in;
    size_t inLeft = 1;
    unsigned char out[4] = {};
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof(out);
    ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1)) << c;
    char32_t expected =
        out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
    EXPECT_EQ(Cp1251ToUnicode(static_cast<unsigned char>(c)), expected) << "byte " << c;
  }
  iconv_close(cd);
}

TEST(Cp1251, EveryByteRoundTrips) {
  std::string all;
  for (int c = 0; c < 256; ++c) {
    all.push_back(static_cast<char>(c));
    unsigned char back = 0;
    ASSERT_TRUE(UnicodeToCp1251(Cp1251ToUnicode(static_cast<unsigned char>(c)), &back));
    EXPECT_EQ(back, c);
  }
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

TEST(Cp1251, Utf8ToCp1251DropsWhatTheCodePageLacks) {
  struct Case {
    std::string utf8;
    const char* cp1251;  // compiled as CP1251
  } cases[] = {
      {Bytes(u8"Привет, мир"), "Привет, мир"},
      {Bytes(u8"№ 5 — ёЁ"), "№ 5 — ёЁ"},
      {Bytes(u8"a日本b"), "ab"},
      {Bytes(u8"x😀y"), "xy"},
      {"a\x80z", "az"},          // stray continuation byte
      {"a\xD0", "a"},            // cut-off sequence
      {"a\xC0\xAFz", "az"},      // overlong "/"
      {"a\xED\xA0\x80z", "az"},  // surrogate
      {"a\xF8\x88\x80\x80z", "az"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.cp1251;
  }
  unsigned char out = 0x55;
  EXPECT_FALSE(UnicodeToCp1251(U'\u65E5', &out));
  EXPECT_EQ(out, 0x55);
}

}  // namespace
