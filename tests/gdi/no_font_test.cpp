// Without any DejaVu face (fontconfig pointed at an empty configuration by
// CTest) text draws nothing, measures sensibly and never crashes.
#include <gtest/gtest.h>

#include "test_surface.h"

namespace {

TEST(NoFont, TextDrawsNothingButLayoutStillWorks) {
  TestSurface s(50, 30, PX_WHITE);
  SetBkMode(s.dc, TRANSPARENT);
  RECT r = {0, 0, 50, 30};
  testing::internal::CaptureStderr();
  int height = DrawTextA(s.dc, "Физический = 57%", -1, &r, 0);
  TextOutA(s.dc, 0, 0, "abc", 3);
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(s.Count(PX_WHITE), 50 * 30);
  EXPECT_EQ(height, 16);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(s.dc, &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  // Said once, loudly, then never again.
  EXPECT_NE(errors.find("DejaVu Sans"), std::string::npos) << errors;
  testing::internal::CaptureStderr();
  DrawTextA(s.dc, "again", -1, &r, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
