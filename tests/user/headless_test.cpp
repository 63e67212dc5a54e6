// The headless host's driver: the hand-off between test and program thread,
// ending a program, the virtual local time, PNG output, and the shell calls
// it answers.
#include <cstdio>
#include <fstream>

#include "core_test_support.h"

namespace {

int charsSeen = 0;

// A plain message loop; Esc quits with code 5, F9 opens a second loop (a
// nested modal loop, as a message box has) that Esc leaves.
int EchoProgram() {
  HWND w = CreateRecorder(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
  int depth = 0;
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0)) {
    if (m.message == WM_CHAR) {
      ++charsSeen;
    }
    if (m.message == WM_KEYDOWN && m.wParam == VK_F9 && depth == 0) {
      depth = 1;
      MSG inner;
      while (GetMessageA(&inner, nullptr, 0, 0)) {
        if (inner.message == WM_KEYDOWN && inner.wParam == VK_ESCAPE) {
          break;
        }
        DispatchMessageA(&inner);
      }
      depth = 0;
      continue;
    }
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
      PostQuitMessage(5);
    }
    DispatchMessageA(&m);
  }
  DestroyWindow(w);
  return static_cast<int>(m.wParam);
}

class HeadlessTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    charsSeen = 0;
  }
};

TEST_F(HeadlessTest, EachDriverCallReturnsWhenTheProgramIsIdleAgain) {
  HeadlessStart(EchoProgram);
  EXPECT_TRUE(HeadlessProgramRunning());
  ASSERT_EQ(HeadlessWindows().size(), 1u);
  EXPECT_TRUE(HeadlessWindows()[0].shown);  // started means painted and shown

  HeadlessType("12345");
  EXPECT_EQ(charsSeen, 5);
  HeadlessKey(VK_F9);  // into the nested loop: still idle, still answering
  HeadlessType("67");
  int live = -1;
  HeadlessRun([&live] { live = LiveWindowCount(); });
  EXPECT_EQ(live, 1);
  HeadlessKey(VK_ESCAPE);  // leaves the nested loop
  HeadlessKey(VK_ESCAPE);  // ends the program
  EXPECT_FALSE(HeadlessProgramRunning());
  EXPECT_EQ(HeadlessExitCode(), 5);

  // Nothing is left to answer: driver calls return at once.
  HeadlessType("8");
  HeadlessAdvance(1000);
  EXPECT_EQ(charsSeen, 5);
  EXPECT_EQ(HeadlessFinish(), 5);
}

TEST_F(HeadlessTest, FinishEndsAProgramThatStillRuns) {
  HeadlessStart(EchoProgram);
  EXPECT_EQ(HeadlessFinish(), 0);  // WM_QUIT with code 0
  EXPECT_FALSE(HeadlessProgramRunning());
}

TEST_F(HeadlessTest, LocalTimeRunsWithTheVirtualClock) {
  struct Case {
    SYSTEMTIME set;  // wYear 0: keep the reset's time
    uint64_t advance;
    WORD year, month, day, dayOfWeek, hour, minute, second, ms;
  };
  const Case cases[] = {
      {{}, 0, 2024, 5, 20, 1, 10, 0, 0, 0},
      {{}, 14 * 3600 * 1000, 2024, 5, 21, 2, 0, 0, 0, 0},
      {{2024, 2, 0, 28, 23, 59, 59, 500}, 1000, 2024, 2, 29, 4, 0, 0, 0, 500},
      {{2023, 12, 0, 31, 23, 59, 59, 999}, 1, 2024, 1, 1, 1, 0, 0, 0, 0},
      {{1900, 2, 0, 28, 12, 0, 0, 0}, 24 * 3600 * 1000, 1900, 3, 1, 4, 12, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year * 10000 + c.month * 100 + c.day);
    HeadlessReset();
    if (c.set.wYear != 0) {
      HeadlessSetLocalTime(c.set);
    }
    HeadlessAdvance(c.advance);
    SYSTEMTIME t;
    GetLocalTime(&t);
    EXPECT_EQ(t.wYear, c.year);
    EXPECT_EQ(t.wMonth, c.month);
    EXPECT_EQ(t.wDay, c.day);
    EXPECT_EQ(t.wDayOfWeek, c.dayOfWeek);
    EXPECT_EQ(t.wHour, c.hour);
    EXPECT_EQ(t.wMinute, c.minute);
    EXPECT_EQ(t.wSecond, c.second);
    EXPECT_EQ(t.wMilliseconds, c.ms);
  }
  EXPECT_EQ(GetTickCount(), 24u * 3600u * 1000u);
}

TEST_F(HeadlessTest, WritesAShownWindowAsPng) {
  HWND w = CreateRecorder(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 16, 8);
  Pump();
  std::string path = ::testing::TempDir() + "kadenzo_headless_test.png";
  std::remove(path.c_str());
  ASSERT_TRUE(HeadlessWritePng(HeadlessActiveWindow(), path));
  std::ifstream file(path, std::ios::binary);
  char signature[8] = {};
  file.read(signature, sizeof signature);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  std::remove(path.c_str());
  EXPECT_FALSE(HeadlessWritePng(9999, path));
  DestroyWindow(w);
  EXPECT_TRUE(HeadlessWindows().empty());
}

TEST_F(HeadlessTest, ShellExecuteHandsTheAddressToTheOpener) {
  const char* address = "http://www.example.org/kadenzo.htm";
  auto ok = [](HINSTANCE h) { return reinterpret_cast<uintptr_t>(h) > 32; };
  EXPECT_TRUE(ok(ShellExecuteA(nullptr, "open", address, "", "", SW_SHOWNORMAL)));
  EXPECT_EQ(HeadlessLastOpenedAddress(), address);
  EXPECT_FALSE(ok(ShellExecuteA(nullptr, "print", address, "", "", SW_SHOWNORMAL)));
  EXPECT_FALSE(ok(ShellExecuteA(nullptr, "open", nullptr, "", "", SW_SHOWNORMAL)));
  HeadlessSetOpenerWorks(false);
  EXPECT_FALSE(ok(ShellExecuteA(nullptr, nullptr, address, nullptr, nullptr, SW_SHOWNORMAL)));
  EXPECT_EQ(HeadlessOpenedAddresses().size(), 2u);
}

}  // namespace
