// MessageBoxA over the test dialog: it is modal to the dialog, its loop keeps
// the dialog's timer going, each of its keys closes it, boxes nest, F1 reaches
// the dialog, and it is sized to its text and its caption.
#include "controls_test_support.h"

namespace {

using MessageBoxTest = ControlsTest;

// Opens a box from the dialog's procedure, as the program's hot key does.
void OpenBox(const char* text, const char* caption) {
  dialogLog.boxText = text;
  dialogLog.boxCaption = caption;
  HeadlessRun([] { PostMessageA(dialogLog.dialog, WM_TEST_OPEN_BOX, 0, 0); });
}

HeadlessWindowInfo BoxInfo(const char* caption) {
  HeadlessWindowInfo info = {};
  HeadlessFindWindow(caption, &info);
  return info;
}

enum CloseBy { BY_ENTER, BY_ESCAPE, BY_SPACE, BY_CLICK, BY_CLOSE_BOX };

void CloseBox(int box, CloseBy how) {
  switch (how) {
    case BY_ENTER:
      HeadlessKey(VK_RETURN);
      break;
    case BY_ESCAPE:
      HeadlessKey(VK_ESCAPE);
      break;
    case BY_SPACE:
      HeadlessKey(VK_SPACE);
      break;
    case BY_CLICK: {
      HWND button = OnProgram([] { return GetFocus(); });
      RECT r = ClientOnTop(button);
      ASSERT_TRUE(HeadlessClick(box, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
      break;
    }
    case BY_CLOSE_BOX:
      ASSERT_TRUE(HeadlessClose(box));
      break;
  }
}

TEST_F(MessageBoxTest, TimersGoOnWhileOpenAndEveryKeyClosesIt) {
  const CloseBy ways[] = {BY_ENTER, BY_ESCAPE, BY_SPACE, BY_CLICK, BY_CLOSE_BOX};
  for (CloseBy how : ways) {
    SCOPED_TRACE(how);
    Restart();
    StartDialog(TEST_DIALOG);
    OpenBox("Line one\nLine two", "Box");
    HeadlessWindowInfo info = BoxInfo("Box");
    ASSERT_NE(info.id, 0);
    EXPECT_TRUE(info.shown);
    EXPECT_EQ(info.ownerId, WindowId("Test form"));
    EXPECT_EQ(HeadlessActiveWindow(), info.id);
    // The OK button has the focus, and the dialog behind is disabled.
    HWND focus = OnProgram([] { return GetFocus(); });
    EXPECT_EQ(OnProgram([focus] { return GetDlgCtrlID(focus); }), IDOK);
    EXPECT_FALSE(OnProgram([] { return IsWindowEnabled(dialogLog.dialog); }));

    // Timers, hot keys and paints of the dialog behind go on.
    int ticks = dialogLog.ticks;
    HeadlessAdvance(1000);
    EXPECT_EQ(dialogLog.ticks - ticks, 10);
    ASSERT_TRUE(HeadlessHotKey(0, VK_F3));
    EXPECT_EQ(dialogLog.hotKeys, 1);
    int dialogId = WindowId("Test form");
    int presents = HeadlessPresentCount(dialogId);
    HeadlessRun([] { InvalidateRect(dialogLog.dialog, nullptr, TRUE); });
    EXPECT_GT(HeadlessPresentCount(dialogId), presents);

    CloseBox(info.id, how);
    EXPECT_EQ(dialogLog.boxResults, std::vector<int>{IDOK});
    EXPECT_EQ(WindowId("Box"), 0);
    // Only the box closed; the dialog is enabled and active again, with the
    // focus back where it was.
    ASSERT_TRUE(HeadlessProgramRunning());
    EXPECT_TRUE(OnProgram([] { return IsWindowEnabled(dialogLog.dialog); }));
    EXPECT_EQ(HeadlessActiveWindow(), WindowId("Test form"));
    EXPECT_EQ(FocusId(), TEST_FIRST_EDIT);
    ticks = dialogLog.ticks;
    HeadlessAdvance(500);
    EXPECT_EQ(dialogLog.ticks - ticks, 5);

    HeadlessKey(VK_ESCAPE);
    EXPECT_EQ(HeadlessExitCode(), IDCANCEL);
    ExpectNothingLeft();
  }
}

// The owner used to stay enabled: clicks and typing reached it behind the
// box, and Esc there ended the program with the box still up.
TEST_F(MessageBoxTest, TheOwnerTakesNoInputWhileTheBoxIsOpen) {
  StartDialog(TEST_DIALOG);
  int dialog = WindowId("Test form");
  const std::string first = TextOf(TEST_FIRST_EDIT);
  const std::string second = TextOf(TEST_SECOND_EDIT);
  OpenBox("text", "Box");
  auto focusInBox = [] {
    return OnProgram([] {
      HWND focus = GetFocus();
      return GetDlgCtrlID(focus) == IDOK && GetParent(focus) != dialogLog.dialog;
    });
  };
  int box = WindowId("Box");
  ASSERT_NE(box, 0);

  // A click on the dialog's other field moves nothing; the box stays active.
  RECT field = ClientOnTop(Item(TEST_SECOND_EDIT));
  ASSERT_TRUE(HeadlessClick(dialog, field.left + 3, field.top + 3));
  EXPECT_TRUE(focusInBox());
  EXPECT_EQ(HeadlessActiveWindow(), box);
  // The desktop activates the dialog itself (a click on its title bar): the
  // activation goes on to the box, as on Windows, and so do the keys.
  ASSERT_TRUE(HeadlessActivate(dialog));
  EXPECT_EQ(HeadlessActiveWindow(), box);
  EXPECT_TRUE(focusInBox());
  HeadlessType("x");
  HeadlessKey(VK_ESCAPE);
  EXPECT_TRUE(HeadlessProgramRunning());
  EXPECT_EQ(dialogLog.boxResults, std::vector<int>{IDOK});
  for (const CommandRecord& command : dialogLog.commands) {
    EXPECT_NE(command.id, IDCANCEL);
  }
  EXPECT_EQ(TextOf(TEST_FIRST_EDIT), first);
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), second);
}

TEST_F(MessageBoxTest, F1InTheBoxReachesItsOwner) {
  StartDialog(TEST_DIALOG);
  OpenBox("text", "Box");
  ASSERT_NE(WindowId("Box"), 0);
  HeadlessKey(VK_F1);
  EXPECT_EQ(dialogLog.helps.size(), 1u);
  EXPECT_NE(WindowId("Box"), 0);
  HeadlessKey(VK_RETURN);
  EXPECT_EQ(WindowId("Box"), 0);
}

TEST_F(MessageBoxTest, BoxesNestAndCloseInEitherOrder) {
  for (bool innerFirst : {true, false}) {
    SCOPED_TRACE(innerFirst);
    Restart();
    StartDialog(TEST_DIALOG);
    HeadlessKey(VK_TAB);  // the focus to come back to
    OpenBox("first", "Outer");
    OpenBox("second", "Inner");
    int outer = WindowId("Outer");
    int inner = WindowId("Inner");
    ASSERT_NE(outer, 0);
    ASSERT_NE(inner, 0);
    int ticks = dialogLog.ticks;
    HeadlessAdvance(300);
    EXPECT_EQ(dialogLog.ticks - ticks, 3);
    if (innerFirst) {
      // Closing the top box activates the one below, which takes the Enter.
      HeadlessKey(VK_RETURN);
      EXPECT_EQ(dialogLog.boxResults.size(), 1u);
      EXPECT_NE(WindowId("Outer"), 0);
      EXPECT_EQ(HeadlessActiveWindow(), outer);
      HeadlessKey(VK_RETURN);
    } else {
      // The outer box goes at once, though its loop returns after the inner
      // one's; the inner box still has the keyboard.
      ASSERT_TRUE(HeadlessClose(outer));
      EXPECT_EQ(WindowId("Outer"), 0);
      EXPECT_TRUE(dialogLog.boxResults.empty());
      EXPECT_EQ(HeadlessActiveWindow(), inner);
      HeadlessKey(VK_RETURN);
    }
    EXPECT_EQ(dialogLog.boxResults, (std::vector<int>{IDOK, IDOK}));
    EXPECT_EQ(WindowId("Outer"), 0);
    EXPECT_EQ(WindowId("Inner"), 0);
    EXPECT_TRUE(HeadlessProgramRunning());
    EXPECT_EQ(FocusId(), TEST_SECOND_EDIT);
  }
}

TEST_F(MessageBoxTest, TheBoxIsSizedToItsLines) {
  StartDialog(TEST_DIALOG);
  struct Case {
    const char* text;
    const char* caption;
  };
  const Case cases[] = {
      {"x", "A"}, {"x\ny\nz", "B"}, {"a much, much longer line of text than the others", "C"}};
  HeadlessWindowInfo sizes[3];
  for (int i = 0; i < 3; ++i) {
    OpenBox(cases[i].text, cases[i].caption);
    sizes[i] = BoxInfo(cases[i].caption);
    ASSERT_NE(sizes[i].id, 0);
    HeadlessKey(VK_RETURN);
  }
  EXPECT_GT(sizes[1].height, sizes[0].height);
  EXPECT_EQ(sizes[1].width, sizes[0].width);
  EXPECT_GT(sizes[2].width, sizes[0].width);
  EXPECT_EQ(sizes[2].height, sizes[0].height);
  EXPECT_EQ(dialogLog.boxResults.size(), 3u);
}

// A box used to be only as wide as its text, and window managers cut a
// longer caption short.
TEST_F(MessageBoxTest, TheBoxIsWideEnoughForItsCaption) {
  StartDialog(TEST_DIALOG);
  const std::string caption = Utf8(u8"Отладочная информация");
  OpenBox("x", "Отладочная информация");  // code page 1251, as the program's
  HeadlessWindowInfo box = BoxInfo(caption.c_str());
  ASSERT_NE(box.id, 0);
  // The caption in a bold 9-point face, as title bars draw it, with room for
  // the window icon and three caption buttons.
  SIZE title = OnProgram([] {
    HDC dc = GetDC(nullptr);
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                             0, "DejaVu Sans");
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size = {};
    GetTextExtentPoint32A(dc, dialogLog.boxCaption.c_str(),
                          static_cast<int>(dialogLog.boxCaption.size()), &size);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    return size;
  });
  EXPECT_GT(title.cx, 100);
  EXPECT_GE(box.width, title.cx + 80);
  HeadlessKey(VK_RETURN);
}

TEST_F(MessageBoxTest, QuitEndsTheBoxAndTheDialogBehindIt) {
  StartDialog(TEST_DIALOG);
  OpenBox("text", "Box");
  ASSERT_NE(WindowId("Box"), 0);
  HeadlessRun([] { PostQuitMessage(3); });
  EXPECT_FALSE(HeadlessProgramRunning());
  EXPECT_EQ(dialogLog.boxResults.size(), 1u);
  ExpectNothingLeft();
}

}  // namespace
