// Timers on the virtual clock: ticks at their due times, exactly as many as
// fall in the time advanced, no backlog after a late tick, and timer
// procedures called only when SetTimer gave them.
#include "core_test_support.h"

namespace {

std::vector<DWORD> ticks;

// A program with one window and a 1000 ms timer; Esc ends it.
int TickingProgram() {
  HWND w = CreateRecorder(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  SetTimer(w, 0, 1000, nullptr);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0)) {
    if (m.message == WM_TIMER) {
      ticks.push_back(GetTickCount());
    }
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
      PostQuitMessage(3);
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  DestroyWindow(w);
  return static_cast<int>(m.wParam);
}

class TimerTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ticks.clear();
  }
};

TEST_F(TimerTest, AdvancingTheClockDeliversExactlyTheTicksDueAtTheirTimes) {
  HeadlessStart(TickingProgram);
  HeadlessAdvance(999);
  EXPECT_TRUE(ticks.empty());
  HeadlessAdvance(1);
  EXPECT_EQ(ticks, (std::vector<DWORD>{1000}));
  HeadlessAdvance(3500);
  EXPECT_EQ(ticks, (std::vector<DWORD>{1000, 2000, 3000, 4000}));
  EXPECT_EQ(HeadlessNow(), 4500u);
  HeadlessKey(VK_ESCAPE);
  EXPECT_FALSE(HeadlessProgramRunning());
  EXPECT_EQ(HeadlessFinish(), 3);
}

TEST_F(TimerTest, ADayOfTicksArrivesTickByTick) {
  HeadlessStart(TickingProgram);
  HeadlessAdvance(86400 * 1000);
  ASSERT_EQ(ticks.size(), 86400u);
  EXPECT_EQ(ticks.back(), 86400u * 1000u);
}

TEST_F(TimerTest, ALateTimerFiresOnceAndThenKeepsItsInterval) {
  HWND w = CreateRecorder(nullptr, WS_POPUP, 0, 0, 10, 10);
  SetTimer(w, 7, 100, nullptr);
  HeadlessAdvance(1050);  // direct mode: the clock jumps, ten ticks late
  Pump();
  ASSERT_EQ(MessagesOf(WM_TIMER, w).size(), 1u);
  EXPECT_EQ(MessagesOf(WM_TIMER, w)[0].wParam, 7u);
  HeadlessAdvance(99);
  Pump();
  EXPECT_EQ(MessagesOf(WM_TIMER, w).size(), 1u);
  HeadlessAdvance(1);
  Pump();
  EXPECT_EQ(MessagesOf(WM_TIMER, w).size(), 2u);
}

TEST_F(TimerTest, SetTimerAgainRestartsAndKillTimerStops) {
  HWND w = CreateRecorder(nullptr, WS_POPUP, 0, 0, 10, 10);
  SetTimer(w, 1, 100, nullptr);
  HeadlessAdvance(60);
  SetTimer(w, 1, 100, nullptr);  // due again 100 ms from now
  HeadlessAdvance(60);
  Pump();
  EXPECT_TRUE(MessagesOf(WM_TIMER, w).empty());
  HeadlessAdvance(40);
  Pump();
  EXPECT_EQ(MessagesOf(WM_TIMER, w).size(), 1u);
  EXPECT_TRUE(KillTimer(w, 1));
  EXPECT_FALSE(KillTimer(w, 1));
  HeadlessAdvance(1000);
  Pump();
  EXPECT_EQ(MessagesOf(WM_TIMER, w).size(), 1u);
}

// A loop filtered to one window while another window's timer is due: it must
// wait, not spin on the timer it may not take (the hand-off would never
// return, and the test would time out).
int FilteredProgram() {
  HWND mine = CreateRecorder(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 20, 20);
  HWND other = CreateRecorder(nullptr, WS_POPUP | WS_VISIBLE, 30, 0, 20, 20);
  SetTimer(other, 1, 100, nullptr);
  SetTimer(mine, 2, 1000, nullptr);
  MSG m;
  int mineTicks = 0;
  while (mineTicks < 2 && GetMessageA(&m, mine, 0, 0)) {
    if (m.message == WM_TIMER) {
      ticks.push_back(GetTickCount());
      ++mineTicks;
    }
    DispatchMessageA(&m);
  }
  DestroyWindow(mine);
  DestroyWindow(other);
  return mineTicks;
}

TEST_F(TimerTest, AFilteredLoopWaitsInsteadOfSpinningOnOtherTimers) {
  HeadlessStart(FilteredProgram);
  HeadlessAdvance(500);
  EXPECT_TRUE(ticks.empty());
  HeadlessAdvance(1500);
  EXPECT_EQ(ticks, (std::vector<DWORD>{1000, 2000}));
  EXPECT_EQ(HeadlessFinish(), 2);
}

int procCalls = 0;
void CALLBACK CountingTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  ++procCalls;
}

TEST_F(TimerTest, TimerProceduresOnlyWhenRegistered) {
  procCalls = 0;
  UINT_PTR id = SetTimer(nullptr, 0, 10, CountingTimerProc);
  ASSERT_NE(id, 0u);
  HeadlessAdvance(10);
  Pump();
  EXPECT_EQ(procCalls, 1);
  // A WM_TIMER with a made-up procedure is not a call into nowhere.
  PostMessageA(nullptr, WM_TIMER, id, static_cast<LPARAM>(0x1234));
  Pump();
  EXPECT_EQ(procCalls, 1);
  EXPECT_TRUE(KillTimer(nullptr, id));
}

}  // namespace
