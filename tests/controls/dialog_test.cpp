// The dialog manager: building a dialog from its template, the order of its
// first messages, the dialog keyboard and the dialog item calls.
#include "controls_test_support.h"

namespace {

using DialogTest = ControlsTest;

TEST_F(DialogTest, ControlsSitAtTheirTemplatePositionsInPixels) {
  StartDialog(TEST_DIALOG);
  ASSERT_TRUE(HeadlessProgramRunning());

  // Base units 6 x 13: x * 1.5 and y * 1.625, rounded half away from zero.
  struct Expected {
    int id;
    RECT window;  // in the dialog's client area
  };
  // Worked example for the first edit: left 10 * 1.5 = 15, top 10 * 1.625 = 16.25 -> 16, right (10
  // + 40) * 1.5 = 75, bottom (10 + 14) * 1.625 = 39.
  const Expected cases[] = {
      {TEST_FIRST_EDIT, {15, 16, 75, 39}},    // 10,10 40x14
      {TEST_SECOND_EDIT, {15, 49, 75, 72}},   // 10,30: 48.75 -> 49
      {TEST_THIRD_EDIT, {83, 81, 143, 104}},  // 55,50: 82.5 -> 83, 81.25 -> 81
      {TEST_GROUP, {8, 0, 143, 114}},         // 5,0 90x70: 7.5 -> 8, 113.75 -> 114
  };
  for (const Expected& c : cases) {
    // Subtracting the dialog's client origin in screen pixels from the item's window rectangle
    // puts the rectangle in client coordinates.
    RECT r = OnProgram([&c] {
      RECT window;
      GetWindowRect(GetDlgItem(dialogLog.dialog, c.id), &window);
      POINT origin = {0, 0};
      ClientToScreen(dialogLog.dialog, &origin);
      return RECT{window.left - origin.x, window.top - origin.y, window.right - origin.x,
                  window.bottom - origin.y};
    });
    EXPECT_EQ(r.left, c.window.left) << c.id;
    EXPECT_EQ(r.top, c.window.top) << c.id;
    EXPECT_EQ(r.right, c.window.right) << c.id;
    EXPECT_EQ(r.bottom, c.window.bottom) << c.id;
  }

  // The template's size is the client size: 160 x 75 units.
  HeadlessWindowInfo info;
  ASSERT_TRUE(HeadlessFindWindow("Test form", &info));
  // 160 * 1.5 = 240, and 75 * 1.625 = 121.875 rounds to 122.
  EXPECT_EQ(info.width, 240);
  EXPECT_EQ(info.height, 122);
  EXPECT_TRUE(info.shown);

  // Edits get the 3-D sunken edge instead of the flat border.
  HWND edit = Item(TEST_FIRST_EDIT);
  EXPECT_EQ(OnProgram([edit] { return GetWindowLongA(edit, GWL_STYLE) & WS_BORDER; }), 0);
  EXPECT_NE(OnProgram([edit] { return GetWindowLongA(edit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE; }), 0);
  RECT client = ClientOnTop(edit);
  // The edit's window runs 15..75. Its client edge takes 2 pixels on each side, so the client
  // starts at 17 and is 60 - 4 = 56 wide.
  EXPECT_EQ(client.left, 17);
  EXPECT_EQ(client.right - client.left, 56);

  // TestDialogProc ends the dialog on IDCANCEL, and ExpectNothingLeft then checks that no window
  // or GDI object remains.
  HeadlessKey(VK_ESCAPE);
  EXPECT_EQ(HeadlessExitCode(), IDCANCEL);
  ExpectNothingLeft();
}

TEST_F(DialogTest, FirstMessagesComeInWindowsOrderAndEveryControlGetsTheFont) {
  StartDialog(TEST_DIALOG, 1234);
  std::vector<UINT> expected = {WM_SIZE, WM_SETFONT, WM_INITDIALOG};
  // Only the first three logged messages are compared, since later messages may be logged after
  // them.
  ASSERT_GE(dialogLog.messages.size(), 3u);
  EXPECT_EQ(std::vector<UINT>(dialogLog.messages.begin(), dialogLog.messages.begin() + 3),
            expected);
  // MAKELPARAM puts the width 240 in the low word and the height 122 in the high word: the
  // template's client size.
  EXPECT_EQ(dialogLog.firstSize, MAKELPARAM(240, 122));
  EXPECT_EQ(dialogLog.initParam, 1234);
  EXPECT_EQ(dialogLog.initFocusParam, Item(TEST_FIRST_EDIT));
  ASSERT_NE(dialogLog.font, nullptr);
  for (int id : {TEST_FIRST_EDIT, TEST_LABEL, TEST_SECOND_EDIT, TEST_GROUP, TEST_BUTTON}) {
    HWND item = Item(id);
    EXPECT_EQ(
        OnProgram([item] { return reinterpret_cast<HFONT>(SendMessageA(item, WM_GETFONT, 0, 0)); }),
        dialogLog.font)
        << id;
  }
  // WM_INITDIALOG returned TRUE: the first tab stop has the focus.
  EXPECT_EQ(FocusId(), TEST_FIRST_EDIT);
}

TEST_F(DialogTest, TabAndShiftTabVisitOnlyEnabledTabStopsAndWrap) {
  StartDialog(TEST_DIALOG);
  ASSERT_EQ(FocusId(), TEST_FIRST_EDIT);
  // The label, the group box (which claims WS_TABSTOP) and the disabled edit
  // are passed over.
  const int forward[] = {TEST_SECOND_EDIT, TEST_THIRD_EDIT, TEST_BUTTON, TEST_FIRST_EDIT};
  for (int id : forward) {
    HeadlessKey(VK_TAB);
    EXPECT_EQ(FocusId(), id);
  }
  const int backward[] = {TEST_BUTTON, TEST_THIRD_EDIT, TEST_SECOND_EDIT, TEST_FIRST_EDIT};
  for (int id : backward) {
    // With Shift held the order runs backwards and wraps from the first edit to the button.
    HeadlessKey(VK_TAB, MOD_SHIFT);
    EXPECT_EQ(FocusId(), id);
  }
}

TEST_F(DialogTest, TabbingIntoAnEditSelectsAllItsText) {
  StartDialog(TEST_DIALOG);
  HeadlessKey(VK_TAB);
  ASSERT_EQ(FocusId(), TEST_SECOND_EDIT);
  // The edit's text is "second", six characters, so selecting all of it gives 0..6.
  EXPECT_EQ(SelectionOf(TEST_SECOND_EDIT), std::make_pair(0, 6));
  // Typing replaces the selection, and no tab character went in.
  HeadlessType("x");
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "x");
}

TEST_F(DialogTest, EscapeAndTheCloseBoxEndTheDialogWithCancel) {
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Esc");
    // Each pass restarts, so every pass has a new program and an empty log. The first pass
    // restarts the one SetUp made.
    Restart();
    StartDialog(TEST_DIALOG);
    ASSERT_TRUE(HeadlessProgramRunning());
    if (closeBox) {
      // Closes the window titled "Test form", the dialog's caption, through its headless id.
      ASSERT_TRUE(HeadlessClose(WindowId("Test form")));
    } else {
      HeadlessKey(VK_ESCAPE);
    }
    EXPECT_FALSE(HeadlessProgramRunning());
    EXPECT_EQ(HeadlessExitCode(), IDCANCEL);
    std::vector<int> clicked;
    for (const CommandRecord& c : dialogLog.commands) {
      if (c.code == BN_CLICKED) {
        clicked.push_back(c.id);
      }
    }
    // Both ways reach the procedure as exactly one BN_CLICKED command for IDCANCEL.
    EXPECT_EQ(clicked, std::vector<int>{IDCANCEL});
    ExpectNothingLeft();
  }
}

TEST_F(DialogTest, EnterWithoutADefaultButtonChangesNothing) {
  StartDialog(TEST_DIALOG);
  // The digits go into the first edit, which has the focus from the start.
  HeadlessType("12");
  HeadlessKey(VK_RETURN);
  EXPECT_TRUE(HeadlessProgramRunning());
  EXPECT_EQ(TextOf(TEST_FIRST_EDIT), "12");
  EXPECT_EQ(FocusId(), TEST_FIRST_EDIT);
  // Windows reports Enter as IDOK when there is no default button, once; a
  // dialog without one ignores it.
  std::vector<int> clicked;
  for (const CommandRecord& c : dialogLog.commands) {
    if (c.code == BN_CLICKED) {
      clicked.push_back(c.id);
    }
  }
  EXPECT_EQ(clicked, std::vector<int>{IDOK});
}

TEST_F(DialogTest, EnterClicksTheFocusedButtonElseTheDefaultOne) {
  struct Case {
    int tabs;       // Tab presses from the first edit
    int commandId;  // what Enter sends
  };
  // With 0 or 1 Tab the focus is on an edit, so Enter sends the default IDOK. In this template two
  // Tabs reach TEST_BUTTON, which Enter then clicks itself.
  const Case cases[] = {{0, IDOK}, {1, IDOK}, {2, TEST_BUTTON}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tabs);
    Restart();
    StartDialog(TEST_DIALOG_DEFAULT);
    for (int i = 0; i < c.tabs; ++i) {
      HeadlessKey(VK_TAB);
    }
    HeadlessKey(VK_RETURN);
    ASSERT_FALSE(dialogLog.commands.empty());
    EXPECT_EQ(dialogLog.commands.back().id, c.commandId);
    EXPECT_EQ(dialogLog.commands.back().code, BN_CLICKED);
  }
  // The default is still IDOK after Enter clicked another button. DM_GETDEFID returns the id in
  // the low word and DC_HASDEFID in the high word.
  EXPECT_EQ(OnProgram([] { return SendMessageA(dialogLog.dialog, DM_GETDEFID, 0, 0); }),
            MAKELRESULT(IDOK, DC_HASDEFID));
}

TEST_F(DialogTest, F1SendsHelpAboutTheFocusedControl) {
  StartDialog(TEST_DIALOG);
  // One Tab puts the focus on the second edit, the control F1 reports.
  HeadlessKey(VK_TAB);
  HeadlessKey(VK_F1);
  ASSERT_EQ(dialogLog.helps.size(), 1u);
  const HELPINFO& help = dialogLog.helps[0];
  EXPECT_EQ(help.cbSize, sizeof(HELPINFO));
  EXPECT_EQ(help.iContextType, HELPINFO_WINDOW);
  EXPECT_EQ(help.iCtrlId, TEST_SECOND_EDIT);
  EXPECT_EQ(help.hItemHandle, static_cast<HANDLE>(Item(TEST_SECOND_EDIT)));
  EXPECT_TRUE(HeadlessProgramRunning());
}

TEST_F(DialogTest, GetDlgItemIntReadsOnlyWholeDecimalNumbersInRange) {
  StartDialog(TEST_DIALOG);
  struct Case {
    const char* text;
    bool isSigned;
    UINT value;
    BOOL translated;
  };
  // Spaces and tabs around the digits are skipped and leading zeros are read. Any other character,
  // an inner space or empty text fails. Unsigned reads go up to 4294967295, and signed reads cover
  // -2147483648..2147483647, with negatives returned as their UINT bit pattern.
  const Case cases[] = {
      {"", false, 0, FALSE},
      {"12", false, 12, TRUE},
      {" 12", false, 12, TRUE},
      {"12 ", false, 12, TRUE},
      {"\t 0012 \t", false, 12, TRUE},
      {"12a", false, 0, FALSE},
      {"1 2", false, 0, FALSE},
      {"   ", false, 0, FALSE},
      {"4294967295", false, 4294967295u, TRUE},
      {"4294967296", false, 0, FALSE},
      {"99999999999999999999999", false, 0, FALSE},
      {"-1", false, 0, FALSE},
      {"-1", true, static_cast<UINT>(-1), TRUE},
      {"2147483647", true, 2147483647u, TRUE},
      {"2147483648", true, 0, FALSE},
      {"-2147483648", true, 0x80000000u, TRUE},
      {"-", true, 0, FALSE},
  };
  for (const Case& c : cases) {
    SetText(TEST_SECOND_EDIT, c.text);
    // 2 is neither TRUE nor FALSE, so the check shows the call wrote the flag.
    BOOL translated = 2;
    UINT value = OnProgram([&c, &translated] {
      return GetDlgItemInt(dialogLog.dialog, TEST_SECOND_EDIT, &translated, c.isSigned);
    });
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(translated, c.translated) << '"' << c.text << '"';
    // Without a flag to fill the reading is the same.
    EXPECT_EQ(OnProgram([&c] {
                return GetDlgItemInt(dialogLog.dialog, TEST_SECOND_EDIT, nullptr, c.isSigned);
              }),
              c.value);
  }
  // No control has id 4711. The flag starts TRUE to show the call sets it to FALSE.
  BOOL translated = TRUE;
  EXPECT_EQ(OnProgram([&translated] {
              return GetDlgItemInt(dialogLog.dialog, 4711, &translated, FALSE);
            }),
            0u);
  EXPECT_FALSE(translated);
}

TEST_F(DialogTest, SetDlgItemIntWritesSignedAndUnsignedDecimal) {
  StartDialog(TEST_DIALOG);
  HeadlessRun(
      [] { SetDlgItemInt(dialogLog.dialog, TEST_SECOND_EDIT, static_cast<UINT>(-5), TRUE); });
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "-5");
  HeadlessRun(
      [] { SetDlgItemInt(dialogLog.dialog, TEST_SECOND_EDIT, static_cast<UINT>(-5), FALSE); });
  // Unsigned, the same bits read 2^32 - 5 = 4294967291.
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "4294967291");
}

TEST_F(DialogTest, GetDlgItemTextAlwaysTerminatesWithinTheBuffer) {
  StartDialog(TEST_DIALOG);
  struct Case {
    int id;
    int size;
    const char* expected;
    UINT count;
  };
  // Size 4 keeps three characters plus the terminator, and size 1 keeps only the terminator. The
  // label's text comes back with its & as stored, and the missing id 4711 gives an empty string.
  const Case cases[] = {
      {TEST_SECOND_EDIT, 32, "second", 6},
      {TEST_SECOND_EDIT, 4, "sec", 3},
      {TEST_SECOND_EDIT, 1, "", 0},
      {TEST_LABEL, 32, "&Label", 6},
      {4711, 8, "", 0},
  };
  for (const Case& c : cases) {
    char buffer[40];
    // Filling with '#' lets buffer[c.size] show whether anything was written past the given size.
    std::fill(std::begin(buffer), std::end(buffer), '#');
    UINT count = OnProgram(
        [&c, &buffer] { return GetDlgItemTextA(dialogLog.dialog, c.id, buffer, c.size); });
    EXPECT_EQ(count, c.count) << c.id << " " << c.size;
    EXPECT_STREQ(buffer, c.expected);
    EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer";
  }
}

TEST_F(DialogTest, MapDialogRectUsesTheDialogBaseUnits) {
  StartDialog(TEST_DIALOG);
  RECT r = OnProgram([] {
    // Right and bottom: 438 * 1.5 = 657 and 206 * 1.625 = 334.75.
    RECT units = {1, 1, 438, 206};
    MapDialogRect(dialogLog.dialog, &units);
    return units;
  });
  EXPECT_EQ(r.left, 2);  // 1.5 rounds up
  EXPECT_EQ(r.top, 2);   // 1.625
  EXPECT_EQ(r.right, 657);
  EXPECT_EQ(r.bottom, 335);  // 334.75
}

TEST_F(DialogTest, EndDialogInsideInitDialogNeverShowsTheDialog) {
  // A captureless lambda serves as the dialog procedure. It ends the dialog with 77 while
  // WM_INITDIALOG is still being handled.
  HeadlessStart([] {
    return static_cast<int>(DialogBoxParamA(
        nullptr, MAKEINTRESOURCEA(TEST_DIALOG), nullptr,
        [](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
          if (message == WM_INITDIALOG) {
            EndDialog(dialog, 77);
          }
          // FALSE for every message, WM_INITDIALOG included.
          return FALSE;
        },
        0));
  });
  EXPECT_EQ(HeadlessExitCode(), 77);
  // No window of the program was ever shown.
  for (const HeadlessWindowInfo& info : HeadlessWindows()) {
    EXPECT_FALSE(info.shown) << info.title;
  }
  ExpectNothingLeft();
}

TEST_F(DialogTest, AnUnknownTemplateFailsWithMinusOne) {
  HeadlessStart([] {
    // There is no template with id 4711.
    return static_cast<int>(
        DialogBoxParamA(nullptr, MAKEINTRESOURCEA(4711), nullptr, TestDialogProc, 0));
  });
  EXPECT_EQ(HeadlessExitCode(), -1);
  ExpectNothingLeft();
}

TEST_F(DialogTest, TheOwnerIsDisabledWhileTheDialogRuns) {
  HeadlessStart([] {
    // The owner is a visible popup created on the program's thread before the dialog starts.
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                                 nullptr, nullptr, nullptr, nullptr);
    int result = static_cast<int>(
        DialogBoxParamA(nullptr, MAKEINTRESOURCEA(TEST_DIALOG), owner, TestDialogProc, 0));
    int enabledAfter = IsWindowEnabled(owner);
    DestroyWindow(owner);
    // Both results go into one exit code: the dialog result times ten plus the owner's enabled
    // state afterwards. IDCANCEL * 10 + 1 means the dialog was cancelled and the owner was enabled
    // again.
    return result * 10 + enabledAfter;
  });
  ASSERT_TRUE(HeadlessProgramRunning());
  // The owner passed to DialogBoxParamA is what GetParent returns for the dialog.
  HWND owner = OnProgram([] { return GetParent(dialogLog.dialog); });
  ASSERT_NE(owner, nullptr);
  EXPECT_FALSE(OnProgram([owner] { return IsWindowEnabled(owner); }));
  HeadlessKey(VK_ESCAPE);
  EXPECT_EQ(HeadlessExitCode(), IDCANCEL * 10 + 1);
}

}  // namespace
