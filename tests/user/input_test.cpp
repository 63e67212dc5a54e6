// Input from the host: keys to the focus window, hot keys, text as CP1251
// WM_CHARs, TranslateMessage's control characters, mouse hit testing and
// capture, resizes kept to the minimum size, the close box, and focus.
#include "core_test_support.h"

namespace {

class InputTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    top = CreateRecorder(nullptr, WS_POPUP | WS_THICKFRAME | WS_VISIBLE, 0, 0, 300, 200);
    child = CreateRecorder(top, WS_CHILD | WS_VISIBLE, 10, 10, 100, 50, WS_EX_CLIENTEDGE);
    SetFocus(child);
    Pump();
    recorded.clear();
    id = HeadlessActiveWindow();
  }
  HWND top = nullptr;
  HWND child = nullptr;
  int id = 0;
};

TEST_F(InputTest, RegisteredKeysBecomeHotKeysAndTheRestGoesToTheFocus) {
  ASSERT_TRUE(RegisterHotKey(top, 0, 0, VK_F3));
  ASSERT_TRUE(RegisterHotKey(top, 1, 0, VK_F2));
  ASSERT_TRUE(RegisterHotKey(top, 2, MOD_CONTROL, VK_F2));
  EXPECT_FALSE(RegisterHotKey(child, 9, MOD_CONTROL, VK_F2));  // taken

  struct Case {
    unsigned key;
    unsigned modifiers;
    int hotKey;  // -1: a plain key down for the focus
  };
  const Case cases[] = {
      {VK_F2, 0, 1}, {VK_F2, MOD_CONTROL, 2}, {VK_F3, 0, 0}, {VK_F3, MOD_SHIFT, -1}, {VK_F4, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key * 16 + c.modifiers);
    recorded.clear();
    HeadlessKey(c.key, c.modifiers);
    Pump();
    auto hot = MessagesOf(WM_HOTKEY);
    auto down = MessagesOf(WM_KEYDOWN);
    if (c.hotKey >= 0) {
      ASSERT_EQ(hot.size(), 1u);
      EXPECT_EQ(hot[0].hwnd, top);
      EXPECT_EQ(hot[0].wParam, static_cast<WPARAM>(c.hotKey));
      EXPECT_EQ(hot[0].lParam, MAKELPARAM(c.modifiers, c.key));
      EXPECT_TRUE(down.empty());
    } else {
      EXPECT_TRUE(hot.empty());
      ASSERT_EQ(down.size(), 1u);
      EXPECT_EQ(down[0].hwnd, child);
      EXPECT_EQ(down[0].wParam, c.key);
    }
  }
}

TEST_F(InputTest, GrabbedHotKeysArriveFromOtherApplications) {
  ASSERT_TRUE(RegisterHotKey(top, 2, MOD_CONTROL, VK_F2));
  EXPECT_TRUE(HeadlessIsGrabbed(MOD_CONTROL, VK_F2));
  EXPECT_TRUE(HeadlessHotKey(MOD_CONTROL, VK_F2));
  EXPECT_FALSE(HeadlessHotKey(0, VK_F2));  // not grabbed: it goes elsewhere
  Pump();
  ASSERT_EQ(MessagesOf(WM_HOTKEY).size(), 1u);
  EXPECT_EQ(MessagesOf(WM_HOTKEY)[0].wParam, 2u);

  EXPECT_TRUE(UnregisterHotKey(top, 2));
  EXPECT_FALSE(HeadlessIsGrabbed(MOD_CONTROL, VK_F2));
  EXPECT_FALSE(UnregisterHotKey(top, 2));
}

TEST_F(InputTest, HotKeysWorkWithoutGrabsWhileTheProgramHasTheKeyboard) {
  HeadlessRefuseGrabs(true);
  ASSERT_TRUE(RegisterHotKey(top, 1, 0, VK_F2));
  EXPECT_FALSE(HeadlessHotKey(0, VK_F2));
  HeadlessKey(VK_F2);
  Pump();
  EXPECT_EQ(MessagesOf(WM_HOTKEY).size(), 1u);
}

TEST_F(InputTest, HotKeysAnotherProgramHoldsStayDeadHereToo) {
  HeadlessHoldElsewhere(0, VK_F3);
  EXPECT_FALSE(RegisterHotKey(top, 0, 0, VK_F3));
  EXPECT_FALSE(HeadlessIsGrabbed(0, VK_F3));
  // Not even while the program has the keyboard, as on Windows.
  HeadlessKey(VK_F3);
  Pump();
  EXPECT_TRUE(MessagesOf(WM_HOTKEY).empty());
  // The id stays free for a combination that can be had.
  EXPECT_TRUE(RegisterHotKey(top, 0, 0, VK_F4));
}

TEST_F(InputTest, TextBecomesOneCharPerCodePageByte) {
  HeadlessType(reinterpret_cast<const char*>(u8"aЖ€\U0001F600ё"));
  Pump();
  std::vector<WPARAM> chars;
  for (const Recorded& r : MessagesOf(WM_CHAR, child)) {
    chars.push_back(r.wParam);
  }
  // The emoji has no CP1251 byte: it comes as "?" for each of its two UTF-16
  // units, as Windows gives an ANSI window what its code page lacks.
  EXPECT_EQ(chars, (std::vector<WPARAM>{'a', 0xC6, 0x88, '?', '?', 0xB8}));
}

TEST_F(InputTest, TranslateMessageMakesControlCharacters) {
  struct Case {
    unsigned key;
    unsigned modifiers;
    WPARAM ch;  // 0: none
  };
  const Case cases[] = {
      {VK_BACK, 0, 8},
      {VK_TAB, 0, 9},
      {VK_RETURN, 0, 13},
      {VK_ESCAPE, 0, 27},
      {'A', MOD_CONTROL, 1},
      {'C', MOD_CONTROL, 3},
      {'V', MOD_CONTROL, 0x16},
      {'X', MOD_CONTROL, 0x18},
      {'A', 0, 0},
      {VK_F5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    recorded.clear();
    HeadlessKey(c.key, c.modifiers);
    Pump();
    auto chars = MessagesOf(WM_CHAR, child);
    if (c.ch == 0) {
      EXPECT_TRUE(chars.empty());
    } else {
      ASSERT_EQ(chars.size(), 1u);
      EXPECT_EQ(chars[0].wParam, c.ch);
    }
  }
}

LRESULT CALLBACK Transparent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCHITTEST) {
    return HTTRANSPARENT;
  }
  recorded.push_back(Recorded{hwnd, message, wParam, lParam});
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(InputTest, ClicksGoToTheDeepestEnabledWindowThatIsNotTransparent) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = Transparent;
  wc.lpszClassName = "TransparentTest";
  RegisterClassA(&wc);
  HWND inner = CreateRecorder(child, WS_CHILD | WS_VISIBLE, 20, 10, 30, 20);
  HWND glass = CreateWindowExA(0, "TransparentTest", "", WS_CHILD | WS_VISIBLE, 150, 100, 50, 50,
                               top, nullptr, nullptr, nullptr);
  HWND disabled = CreateRecorder(top, WS_CHILD | WS_VISIBLE | WS_DISABLED, 150, 20, 40, 40);
  Pump();

  struct Case {
    int x;
    int y;
    HWND target;
    int clientX;
    int clientY;
  };
  const Case cases[] = {
      {35, 25, inner, 3, 3},      // child's client starts at 12,12; inner at 20,10 in it
      {15, 15, child, 3, 3},      // the child outside inner
      {5, 5, top, 5, 5},          // the top-level window itself
      {160, 110, top, 160, 110},  // through the transparent window
      {160, 30, top, 160, 30},    // a disabled child passes it to its parent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x * 1000 + c.y);
    recorded.clear();
    HeadlessClick(id, c.x, c.y);
    Pump();
    auto down = MessagesOf(WM_LBUTTONDOWN);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].hwnd, c.target);
    EXPECT_EQ(down[0].lParam, MAKELPARAM(c.clientX, c.clientY));
    EXPECT_EQ(down[0].wParam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(MessagesOf(WM_LBUTTONUP).size(), 1u);
  }
  (void)glass;
  (void)disabled;
}

// A quick click into the next field used to count as a double click in the
// first, so the focus stayed there. The layer now pairs presses as Windows
// does, whatever the host counts.
TEST_F(InputTest, DoubleClicksNeedTheSameWindowPlaceAndTime) {
  auto make = [this](const char* windowClass, int x) {
    return CreateWindowExA(0, windowClass, "", WS_CHILD | WS_VISIBLE, x, 100, 80, 60, top, nullptr,
                           nullptr, nullptr);
  };
  HWND a = make(DoubleClickRecorderClass(), 10);
  HWND b = make(DoubleClickRecorderClass(), 90);  // right beside a
  HWND plain = make(RecorderClass(), 180);        // no CS_DBLCLKS
  Pump();
  struct Case {
    POINT first;
    POINT second;
    uint64_t waitMs;
    HWND target;
    bool doubleClick;
  };
  const Case cases[] = {
      {{40, 130}, {40, 130}, 0, a, true},
      {{40, 130}, {41, 131}, 100, a, true},
      {{40, 130}, {39, 129}, 100, a, true},
      {{40, 130}, {42, 130}, 100, a, false},  // 4 x 4 around the first press
      {{40, 130}, {40, 128}, 100, a, false},
      {{40, 130}, {40, 130}, 499, a, true},  // within 500 ms
      {{40, 130}, {40, 130}, 500, a, false},
      {{89, 130}, {90, 130}, 0, b, false},  // another window, though close
      {{200, 130}, {200, 130}, 0, plain, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.second.x << "," << c.second.y << " after " << c.waitMs);
    HeadlessAdvance(1000);
    HeadlessClick(id, c.first.x, c.first.y);
    Pump();
    HeadlessAdvance(c.waitMs);
    recorded.clear();
    HeadlessClick(id, c.second.x, c.second.y);
    Pump();
    EXPECT_EQ(MessagesOf(WM_LBUTTONDBLCLK, c.target).size(), c.doubleClick ? 1u : 0u);
    EXPECT_EQ(MessagesOf(WM_LBUTTONDOWN, c.target).size(), c.doubleClick ? 0u : 1u);
  }

  // A third quick press starts afresh, as on Windows.
  HeadlessAdvance(1000);
  recorded.clear();
  for (int press = 0; press < 3; ++press) {
    HeadlessClick(id, 40, 130);
  }
  Pump();
  std::vector<UINT> presses;
  for (const Recorded& r : recorded) {
    if (r.message == WM_LBUTTONDOWN || r.message == WM_LBUTTONDBLCLK) {
      presses.push_back(r.message);
    }
  }
  EXPECT_EQ(presses, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));

  // Presses of different buttons never pair.
  HeadlessAdvance(1000);
  HeadlessClick(id, 40, 130);
  HeadlessRightClick(id, 40, 130);
  Pump();
  EXPECT_EQ(MessagesOf(WM_RBUTTONDOWN, a).size(), 1u);
  EXPECT_TRUE(MessagesOf(WM_RBUTTONDBLCLK).empty());
}

TEST_F(InputTest, CaptureTakesTheMouseWhereverItIs) {
  SetCapture(child);
  HeadlessDrag(id, 50, 30, 5, 3);
  Pump();
  auto moves = MessagesOf(WM_MOUSEMOVE, child);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 5 - 12);
  EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 3 - 12);
  EXPECT_EQ(MessagesOf(WM_LBUTTONUP, child).size(), 1u);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, ResizesAreKeptToTheMinimumTrackingSize) {
  recorderMinTrack = POINT{200, 100};
  struct Case {
    int width;
    int height;
    int wantWidth;
    int wantHeight;
  };
  const Case cases[] = {
      {100, 10, 200 - NONCLIENT_WIDTH, 100 - NONCLIENT_HEIGHT},
      {700, 500, 700, 500},
      {0, 0, 200 - NONCLIENT_WIDTH, 100 - NONCLIENT_HEIGHT},
      {100000, 300, MAX_CLIENT_SIZE, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    recorded.clear();
    HeadlessResize(id, c.width, c.height);
    Pump();
    RECT r;
    GetClientRect(top, &r);
    EXPECT_EQ(r.right, c.wantWidth);
    EXPECT_EQ(r.bottom, c.wantHeight);
    HeadlessWindowInfo info = HeadlessWindows()[0];
    EXPECT_EQ(info.width, c.wantWidth);  // what the host shows
    EXPECT_EQ(info.height, c.wantHeight);
    EXPECT_EQ(info.minWidth, 200 - NONCLIENT_WIDTH);
    EXPECT_EQ(info.minHeight, 100 - NONCLIENT_HEIGHT);
  }
  auto sizes = MessagesOf(WM_SIZE, top);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().lParam, MAKELPARAM(MAX_CLIENT_SIZE, 300));

  // Without an answer the default tracking size holds, down to no height.
  recorderMinTrack = POINT{0, 0};
  HeadlessResize(id, 0, 0);
  Pump();
  RECT r;
  GetClientRect(top, &r);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXMINTRACK) - NONCLIENT_WIDTH);
  EXPECT_EQ(r.bottom, 0);
  EXPECT_EQ(HeadlessWindows()[0].height, 0);
}

TEST_F(InputTest, TheCloseBoxSendsCloseUnlessTheWindowIsDisabled) {
  EnableWindow(top, FALSE);
  HeadlessClose(id);
  Pump();
  EXPECT_TRUE(MessagesOf(WM_CLOSE).empty());
  EnableWindow(top, TRUE);
  HeadlessClose(id);
  Pump();
  EXPECT_EQ(MessagesOf(WM_CLOSE, top).size(), 1u);
  EXPECT_FALSE(IsWindow(top));  // DefWindowProcA destroyed it
}

TEST_F(InputTest, FocusChangesAreAnnouncedToBothWindows) {
  HWND other = CreateRecorder(top, WS_CHILD | WS_VISIBLE, 200, 10, 10, 10);
  recorded.clear();
  EXPECT_EQ(SetFocus(other), child);
  ASSERT_EQ(MessagesOf(WM_KILLFOCUS, child).size(), 1u);
  EXPECT_EQ(MessagesOf(WM_KILLFOCUS, child)[0].wParam, reinterpret_cast<WPARAM>(other));
  ASSERT_EQ(MessagesOf(WM_SETFOCUS, other).size(), 1u);
  EXPECT_EQ(MessagesOf(WM_SETFOCUS, other)[0].wParam, reinterpret_cast<WPARAM>(child));
  EXPECT_EQ(GetFocus(), other);

  // Losing and regaining the desktop's focus gives it back to the same window.
  HWND box = CreateRecorder(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  Pump();
  EXPECT_EQ(GetFocus(), box);
  DestroyWindow(box);
  Pump();
  EXPECT_EQ(GetFocus(), other);

  DestroyWindow(other);
  EXPECT_EQ(GetFocus(), nullptr);
}

}  // namespace
