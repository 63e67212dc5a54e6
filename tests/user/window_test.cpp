// Windows: the messages of creation and destruction and their order, window
// longs and subclassing, text, and handles that must be rejected.
#include <cstring>

#include "core_test_support.h"

namespace {

// Walks the shared `recorded` log and keeps, in delivery order, only the message ids sent to
// `hwnd`; tests clear the log before the step they check so that earlier messages do not show up.
std::vector<UINT> Sequence(HWND hwnd) {
  std::vector<UINT> out;
  for (const Recorded& r : recorded) {
    if (r.hwnd == hwnd) {
      out.push_back(r.message);
    }
  }
  return out;
}

using WindowTest = CoreTest;

// A visible top-level window with caption and thick frame asks for WM_GETMINMAXINFO before
// WM_NCCREATE and again after WM_SHOWWINDOW, then takes the focus.
TEST_F(WindowTest, CreationSendsWindowsMessagesInWindowsOrder) {
  HWND top =
      CreateRecorder(nullptr, WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE, 10, 20, 300, 200);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(Sequence(top),
            (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE,
                               WM_SHOWWINDOW, WM_GETMINMAXINFO, WM_SETFOCUS}));
  // Exactly one WM_SIZE; its lParam packs the width in the low word and the height in the high
  // word.
  ASSERT_EQ(MessagesOf(WM_SIZE, top).size(), 1u);
  EXPECT_EQ(MessagesOf(WM_SIZE, top)[0].lParam, MAKELPARAM(300, 200));

  recorded.clear();
  // The last argument becomes the control ID, as GetDlgCtrlID shows below. The child is not
  // visible, so it gets no WM_SHOWWINDOW, no WM_GETMINMAXINFO and no focus.
  HWND child = CreateRecorder(top, WS_CHILD, 5, 6, 50, 40, WS_EX_CLIENTEDGE, 77);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(Sequence(child), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
  // The client area lies inside the 2-pixel sunken edge.
  EXPECT_EQ(MessagesOf(WM_SIZE, child)[0].lParam, MAKELPARAM(46, 36));
  // WM_MOVE reports where the client area starts in the parent: 5 + 2 = 7 and 6 + 2 = 8, shifted
  // by the client edge.
  EXPECT_EQ(MessagesOf(WM_MOVE, child)[0].lParam, MAKELPARAM(7, 8));
  EXPECT_EQ(GetDlgCtrlID(child), 77);
  EXPECT_EQ(GetParent(child), top);
}

TEST_F(WindowTest, DestroySendsDestroyDownwardsAndNcDestroyUpwards) {
  HWND top = CreateRecorder(nullptr, WS_POPUP, 0, 0, 100, 100);
  HWND a = CreateRecorder(top, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10);
  HWND b = CreateRecorder(top, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10);
  HWND a1 = CreateRecorder(a, WS_CHILD | WS_VISIBLE, 0, 0, 5, 5);
  // The timer on b and the hot key on a1 are set up so the end of the test can check that
  // destruction released them.
  SetTimer(b, 1, 100, nullptr);
  ASSERT_TRUE(RegisterHotKey(a1, 3, MOD_CONTROL, VK_F5));
  recorded.clear();

  EXPECT_TRUE(DestroyWindow(top));
  std::vector<std::pair<HWND, UINT>> got;
  for (const Recorded& r : recorded) {
    if (r.message == WM_DESTROY || r.message == WM_NCDESTROY) {
      got.emplace_back(r.hwnd, r.message);
    }
  }
  // WM_DESTROY runs parent first, then depth-first through the children in creation order (a, its
  // child a1, then b). WM_NCDESTROY runs the other way: deepest child first, the top-level window
  // last.
  std::vector<std::pair<HWND, UINT>> expected = {
      {top, WM_DESTROY},  {a, WM_DESTROY},   {a1, WM_DESTROY},  {b, WM_DESTROY},
      {a1, WM_NCDESTROY}, {a, WM_NCDESTROY}, {b, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  EXPECT_EQ(got, expected);
  for (HWND h : {top, a, b, a1}) {
    EXPECT_FALSE(IsWindow(h));
  }
  EXPECT_EQ(LiveWindowCount(), 0);
  // The timer and the hot key went with their windows.
  EXPECT_FALSE(KillTimer(b, 1));
  EXPECT_FALSE(HeadlessIsGrabbed(MOD_CONTROL, VK_F5));
  // The same Ctrl+F5 combination can be registered again only because the destroyed window's
  // registration is gone.
  EXPECT_TRUE(RegisterHotKey(nullptr, 1, MOD_CONTROL, VK_F5));
}

TEST_F(WindowTest, OwnedWindowsGoBeforeTheirOwner) {
  HWND owner = CreateRecorder(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND child = CreateRecorder(owner, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10);
  // A popup created with a child as its parent belongs to the child's
  // top-level window, on the host too.
  HWND box = CreateRecorder(child, WS_POPUP | WS_VISIBLE, 0, 0, 50, 20);
  ASSERT_NE(box, nullptr);
  // GetParent of a popup gives its owner, which is the child's top-level window and not the child
  // itself, while the popup counts as its own top-level window.
  EXPECT_EQ(GetParent(box), owner);
  EXPECT_EQ(GetTopLevelWindow(box), box);
  // Only the two top-level windows have host windows. The popup's host record names the owner's
  // host id.
  std::vector<HeadlessWindowInfo> hosts = HeadlessWindows();
  ASSERT_EQ(hosts.size(), 2u);
  EXPECT_EQ(hosts[1].ownerId, hosts[0].id);
  recorded.clear();
  DestroyWindow(owner);
  ASSERT_FALSE(MessagesOf(WM_DESTROY).empty());
  // The owned popup is destroyed before its owner, so its WM_DESTROY comes first.
  EXPECT_EQ(MessagesOf(WM_DESTROY)[0].hwnd, box);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_TRUE(HeadlessWindows().empty());
}

TEST_F(WindowTest, StaleAndMadeUpHandlesAreRejected) {
  HWND top = CreateRecorder(nullptr, WS_POPUP, 0, 0, 100, 100);
  HWND stale = CreateRecorder(top, WS_CHILD, 0, 0, 10, 10);
  DestroyWindow(stale);
  HWND fresh = CreateRecorder(top, WS_CHILD, 0, 0, 10, 10);
  EXPECT_NE(fresh, stale);  // the slot is reused, the handle is not
  recorded.clear();

  // A destroyed handle, an arbitrary integer, the address of a real object, the all-ones value and
  // a small value. None of them may be taken for a window.
  HWND made[] = {stale, reinterpret_cast<HWND>(uintptr_t{0x12345678}),
                 reinterpret_cast<HWND>(&recorded), reinterpret_cast<HWND>(~uintptr_t{0}),
                 reinterpret_cast<HWND>(uintptr_t{0xFFFF})};
  // Every call below must fail without delivering anything; the empty log checked after the loop
  // proves that no procedure ran.
  for (HWND h : made) {
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(SendMessageA(h, WM_USER, 1, 2), 0);
    EXPECT_FALSE(PostMessageA(h, WM_USER, 1, 2));
    EXPECT_FALSE(SetWindowTextA(h, "x"));
    EXPECT_EQ(GetWindowLongPtrA(h, GWLP_USERDATA), 0);
    EXPECT_EQ(SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcA)), 0);
    RECT r;
    EXPECT_FALSE(GetClientRect(h, &r));
    EXPECT_FALSE(InvalidateRect(h, nullptr, TRUE));
    EXPECT_FALSE(DestroyWindow(h));
    EXPECT_EQ(SetTimer(h, 1, 10, nullptr), 0u);
    EXPECT_EQ(SetFocus(h), nullptr);
    EXPECT_EQ(CreateRecorder(h, WS_CHILD, 0, 0, 1, 1), nullptr);
    // A loop filtered on a window that is gone ends instead of waiting
    // forever ((HWND)-1 is no window but the filter for thread messages).
    MSG m;
    if (h != reinterpret_cast<HWND>(~uintptr_t{0})) {
      EXPECT_EQ(GetMessageA(&m, h, 0, 0), -1);
    }
    // PeekMessageA finds nothing for every handle, including the all-ones filter that GetMessageA
    // skips.
    EXPECT_FALSE(PeekMessageA(&m, h, 0, 0, PM_REMOVE));
  }
  EXPECT_TRUE(recorded.empty());
  EXPECT_TRUE(IsWindow(fresh));
}

LRESULT CALLBACK Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Holds the procedure that SetWindowLongPtrA handed back, so Subclass can pass messages on to it.
WNDPROC savedProc;

// Answers WM_USER + 1 itself with 4242, so the recorder never sees it, and forwards everything
// else through CallWindowProcA to the saved procedure.
LRESULT CALLBACK Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 1) {
    return 4242;
  }
  return CallWindowProcA(savedProc, hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, SubclassingThroughLongPtrKeepsTheWholePointer) {
  HWND top = CreateRecorder(nullptr, WS_POPUP, 0, 0, 100, 100);
  LONG_PTR original = GetWindowLongPtrA(top, GWLP_WNDPROC);
  savedProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
  // SetWindowLongPtrA returns the previous procedure, which must equal the full pointer read
  // before.
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(savedProc), original);
  EXPECT_EQ(GetWindowLongPtrA(top, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(Subclass));
  recorded.clear();
  EXPECT_EQ(SendMessageA(top, WM_USER + 1, 0, 0), 4242);
  EXPECT_TRUE(recorded.empty());
  SendMessageA(top, WM_USER + 2, 0, 0);  // passed on to the recorder
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].message, static_cast<UINT>(WM_USER + 2));
}

TEST_F(WindowTest, ThirtyTwoBitAccessCannotCutAProcedureInHalf) {
  HWND top = CreateRecorder(nullptr, WS_POPUP, 0, 0, 100, 100);
  LONG_PTR proc = GetWindowLongPtrA(top, GWLP_WNDPROC);
  // Keeps only the low 32 bits of the procedure's address.
  LONG cut = static_cast<LONG>(reinterpret_cast<LONG_PTR>(Subclass));
  // The 32-bit write is refused, returning 0, and the 32-bit read also gives 0. The full pointer
  // stays untouched, as the next line checks.
  EXPECT_EQ(SetWindowLongA(top, GWL_WNDPROC, cut), 0);
  EXPECT_EQ(GetWindowLongA(top, GWL_WNDPROC), 0);
  EXPECT_EQ(GetWindowLongPtrA(top, GWLP_WNDPROC), proc);
  EXPECT_EQ(SetWindowLongPtrA(top, GWLP_WNDPROC, 0), 0);  // a null procedure is refused too
  EXPECT_EQ(GetWindowLongPtrA(top, GWLP_WNDPROC), proc);
}

// The cases show that this child's extra bytes hold two LONG_PTR slots. Offsets 0 and
// sizeof(LONG_PTR) are accepted, while writes that start at or run past 2 * sizeof(LONG_PTR) are
// refused and read back as 0.
TEST_F(WindowTest, WindowLongsAndExtraBytes) {
  HWND top = CreateRecorder(nullptr, WS_POPUP, 0, 0, 100, 100);
  HWND child = CreateRecorder(top, WS_CHILD, 0, 0, 10, 10, 0, 5);
  const LONG_PTR big = static_cast<LONG_PTR>(0x123456789ABCDEF0);
  struct Case {
    int index;
    LONG_PTR value;
    LONG_PTR readBack;
  };
  const Case cases[] = {
      {GWLP_USERDATA, big, big},
      {GWLP_ID, 1015, 1015},
      {0, big, big},                                   // first extra slot
      {static_cast<int>(sizeof(LONG_PTR)), -1, -1},    // last extra slot
      {static_cast<int>(2 * sizeof(LONG_PTR)), 7, 0},  // past the extra bytes
      {static_cast<int>(sizeof(LONG_PTR)) + 1, 7, 0},  // runs over the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    SetWindowLongPtrA(child, c.index, c.value);
    EXPECT_EQ(GetWindowLongPtrA(child, c.index), c.readBack);
  }
  // The GWLP_ID write above is what GetDlgCtrlID reports.
  EXPECT_EQ(GetDlgCtrlID(child), 1015);
  // 32-bit access to the extra bytes reads and writes four bytes.
  SetWindowLongPtrA(child, 0, 0);
  EXPECT_EQ(SetWindowLongA(child, 4, 0x11223344), 0);
  EXPECT_EQ(GetWindowLongA(child, 4), 0x11223344);
  // With an 8-byte LONG_PTR this reads bytes 13 to 16 of 16 extra bytes, one byte past the end, so
  // it is refused and gives 0.
  EXPECT_EQ(GetWindowLongA(child, static_cast<int>(2 * sizeof(LONG_PTR)) - 3), 0);
  // Styles read back through both widths.
  EXPECT_EQ(GetWindowLongA(child, GWL_STYLE) & WS_CHILD, static_cast<LONG>(WS_CHILD));
}

TEST_F(WindowTest, TextThroughMessagesAndClassNamesIgnoreCase) {
  RecorderClass();
  // The class is found although the name's letter case differs from the one it was registered
  // under.
  HWND top = CreateWindowExA(0, "rEcOrDeR", "Заголовок", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                            nullptr),
            nullptr);
  char buffer[64];
  // Returns the number of characters copied, without the terminator.
  EXPECT_EQ(GetWindowTextA(top, buffer, sizeof buffer), 9);
  EXPECT_STREQ(buffer, "Заголовок");
  // A count of 4 leaves room for three characters plus the terminating zero.
  EXPECT_EQ(GetWindowTextA(top, buffer, 4), 3);  // cut, always terminated
  EXPECT_STREQ(buffer, "Заг");
  EXPECT_TRUE(SetWindowTextA(top, "abc"));
  EXPECT_EQ(GetWindowTextLengthA(top), 3);
  HeadlessWindowInfo info;
  // The host gets the title in UTF-8.
  EXPECT_TRUE(HeadlessFindWindow(reinterpret_cast<const char*>(u8"Заголовок"), &info));
}

TEST_F(WindowTest, AChildNeedsALiveParent) {
  // WS_CHILD without a parent fails and leaves no half-made window behind.
  EXPECT_EQ(CreateRecorder(nullptr, WS_CHILD, 0, 0, 10, 10), nullptr);
  EXPECT_EQ(LiveWindowCount(), 0);
}

}  // namespace
