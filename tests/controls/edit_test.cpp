// The edit control inside the test dialog: typing, ES_NUMBER, editing keys,
// selection by keyboard and mouse, the clipboard, the text limit and its
// notifications.
#include <string>

#include "controls_test_support.h"

namespace {

using EditTest = ControlsTest;

// Puts text into the second edit and gives it the focus with the caret at the end.
void PrepareSecondEdit(const std::string& text) {
  SetText(TEST_SECOND_EDIT, text);
  HeadlessRun([] {
    HWND edit = GetDlgItem(dialogLog.dialog, TEST_SECOND_EDIT);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    SendMessageA(edit, EM_SETSEL, 1000, 1000);
  });
}

TEST_F(EditTest, NumberFieldRefusesEverythingButDigitsWhenTyped) {
  StartDialog(TEST_DIALOG);
  ASSERT_EQ(FocusId(), TEST_FIRST_EDIT);
  HeadlessType(Utf8(u8"1a2 б-3."));
  EXPECT_EQ(TextOf(TEST_FIRST_EDIT), "123");
  // Pasted text still goes in, as on Windows.
  HeadlessSetClipboard("x9");
  HeadlessKey('V', MOD_CONTROL);
  EXPECT_EQ(TextOf(TEST_FIRST_EDIT), "123x9");
}

TEST_F(EditTest, TypedTextIsStoredInCodePage1251) {
  StartDialog(TEST_DIALOG);
  PrepareSecondEdit("");
  HeadlessType(Utf8(u8"Год №1"));
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "\xC3\xEE\xE4 \xB9\x31");
}

TEST_F(EditTest, EditingKeysChangeTextAndSelection) {
  StartDialog(TEST_DIALOG);
  struct Key {
    unsigned key;
    unsigned modifiers;
  };
  struct Case {
    const char* name;
    const char* text;
    std::vector<Key> keys;
    const char* typed;  // typed after the keys, may be ""
    const char* result;
    int selectionStart;
    int selectionEnd;
  };
  const Case cases[] = {
      {"backspace", "abcd", {{VK_BACK, 0}}, "", "abc", 3, 3},
      {"delete at home", "abcd", {{VK_HOME, 0}, {VK_DELETE, 0}}, "", "bcd", 0, 0},
      {"left then type", "abcd", {{VK_LEFT, 0}, {VK_LEFT, 0}}, "X", "abXcd", 3, 3},
      {"shift+home replaces", "abcd", {{VK_LEFT, 0}, {VK_HOME, MOD_SHIFT}}, "z", "zd", 1, 1},
      {"shift+left twice", "abcd", {{VK_LEFT, MOD_SHIFT}, {VK_LEFT, MOD_SHIFT}}, "", "abcd", 2, 4},
      {"shift+left and backspace",
       "abcd",
       {{VK_LEFT, MOD_SHIFT}, {VK_LEFT, MOD_SHIFT}, {VK_BACK, 0}},
       "",
       "ab",
       2,
       2},
      {"right collapses a selection",
       "abcd",
       {{VK_HOME, MOD_SHIFT}, {VK_RIGHT, 0}},
       "",
       "abcd",
       4,
       4},
      {"left collapses a selection",
       "abcd",
       {{VK_HOME, MOD_SHIFT}, {VK_LEFT, 0}},
       "",
       "abcd",
       0,
       0},
      {"ctrl+a then delete", "abcd", {{'A', MOD_CONTROL}, {VK_DELETE, 0}}, "", "", 0, 0},
      {"ctrl+left to word start", "ab cd", {{VK_LEFT, MOD_CONTROL}}, "", "ab cd", 3, 3},
      {"ctrl+shift+left", "ab cd", {{VK_LEFT, MOD_CONTROL | MOD_SHIFT}}, "", "ab cd", 3, 5},
      {"backspace at start does nothing", "ab", {{VK_HOME, 0}, {VK_BACK, 0}}, "", "ab", 0, 0},
      {"delete at end does nothing", "ab", {{VK_DELETE, 0}}, "", "ab", 2, 2},
  };
  for (const Case& c : cases) {
    PrepareSecondEdit(c.text);
    for (const Key& k : c.keys) {
      HeadlessKey(k.key, k.modifiers);
    }
    if (c.typed[0]) {
      HeadlessType(c.typed);
    }
    EXPECT_EQ(TextOf(TEST_SECOND_EDIT), c.result) << c.name;
    EXPECT_EQ(SelectionOf(TEST_SECOND_EDIT), std::make_pair(c.selectionStart, c.selectionEnd))
        << c.name;
  }
  // Control characters typed directly never land in the text.
  PrepareSecondEdit("ab");
  HeadlessRun([] {
    HWND edit = GetDlgItem(dialogLog.dialog, TEST_SECOND_EDIT);
    for (WPARAM c : {WPARAM{'\r'}, WPARAM{0x1B}, WPARAM{'\t'}, WPARAM{0x7F}, WPARAM{0x02}}) {
      SendMessageA(edit, WM_CHAR, c, 1);
    }
  });
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "ab");
  EXPECT_TRUE(HeadlessProgramRunning());
}

TEST_F(EditTest, CopyCutAndPasteGoThroughTheClipboardAsUtf8) {
  StartDialog(TEST_DIALOG);
  PrepareSecondEdit("Дата");  // a narrow literal: CP1251, as the program has it
  HeadlessKey(VK_HOME);
  HeadlessKey(VK_RIGHT, MOD_SHIFT);
  HeadlessKey(VK_RIGHT, MOD_SHIFT);
  HeadlessKey('C', MOD_CONTROL);
  EXPECT_EQ(HeadlessClipboard(), Utf8(u8"Да"));
  HeadlessKey(VK_END);
  HeadlessKey('V', MOD_CONTROL);
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "\xC4\xE0\xF2\xE0\xC4\xE0");
  HeadlessKey('A', MOD_CONTROL);
  HeadlessKey('X', MOD_CONTROL);
  EXPECT_EQ(HeadlessClipboard(), Utf8(u8"ДатаДа"));
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "");

  // A single-line field takes the first line of a pasted text; characters the
  // code page lacks are dropped.
  HeadlessSetClipboard(Utf8(u8"one €✓two\r\nthree"));
  HeadlessKey('V', MOD_CONTROL);
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "one \x88two");
  // The message forms do the same as the keys.
  HeadlessRun([] {
    HWND edit = GetDlgItem(dialogLog.dialog, TEST_SECOND_EDIT);
    SendMessageA(edit, EM_SETSEL, 0, 3);
    SendMessageA(edit, WM_CUT, 0, 0);
    SendMessageA(edit, EM_SETSEL, 0, 0);
    SendMessageA(edit, WM_PASTE, 0, 0);
    SendMessageA(edit, WM_PASTE, 0, 0);
    SendMessageA(edit, EM_SETSEL, 0, 1);
    SendMessageA(edit, WM_CLEAR, 0, 0);
  });
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "neone \x88two");
}

TEST_F(EditTest, AHugePasteIsCutToTheLimitWithoutHanging) {
  StartDialog(TEST_DIALOG);
  PrepareSecondEdit("");
  HeadlessSetClipboard(std::string(10000, '7'));
  HeadlessKey('V', MOD_CONTROL);
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT).size(), 10000u);
  EXPECT_EQ(SelectionOf(TEST_SECOND_EDIT), std::make_pair(10000, 10000));

  // Beyond the default limit of 30,000 characters the rest is dropped.
  HeadlessSetClipboard(std::string(25000, '8'));
  HeadlessKey('V', MOD_CONTROL);
  std::string text = TextOf(TEST_SECOND_EDIT);
  EXPECT_EQ(text.size(), 30000u);
  EXPECT_EQ(text.back(), '8');
  HeadlessType("9");
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT).size(), 30000u);

  // A lower limit holds for typing and pasting, and EN_MAXTEXT says so.
  PrepareSecondEdit("");
  HeadlessRun([] { SendDlgItemMessageA(dialogLog.dialog, TEST_SECOND_EDIT, EM_LIMITTEXT, 5, 0); });
  dialogLog.commands.clear();
  HeadlessSetClipboard("abcdefgh");
  HeadlessKey('V', MOD_CONTROL);
  HeadlessType("z");
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "abcde");
  int maxText = 0;
  for (const CommandRecord& c : dialogLog.commands) {
    maxText += c.id == TEST_SECOND_EDIT && c.code == EN_MAXTEXT;
  }
  EXPECT_EQ(maxText, 2);
  // The limit binds the user, not the program.
  SetText(TEST_SECOND_EDIT, "longer than five");
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "longer than five");
  HeadlessAdvance(1000);
  EXPECT_TRUE(HeadlessProgramRunning());
}

TEST_F(EditTest, NotificationsReachTheParent) {
  StartDialog(TEST_DIALOG);
  dialogLog.commands.clear();
  HeadlessType("5");
  HeadlessKey(VK_TAB);
  std::vector<int> firstEdit;
  std::vector<int> secondEdit;
  for (const CommandRecord& c : dialogLog.commands) {
    (c.id == TEST_FIRST_EDIT ? firstEdit : secondEdit).push_back(c.code);
  }
  EXPECT_EQ(firstEdit, (std::vector<int>{EN_UPDATE, EN_CHANGE, EN_KILLFOCUS}));
  EXPECT_EQ(secondEdit, (std::vector<int>{EN_SETFOCUS}));
}

TEST_F(EditTest, SelectionIsOfferedAsPrimaryAndAMiddleClickPastesIt) {
  StartDialog(TEST_DIALOG);
  int top = WindowId("Test form");
  SetText(TEST_SECOND_EDIT, "Дата12");
  RECT client = ClientOnTop(Item(TEST_SECOND_EDIT));
  int y = (client.top + client.bottom) / 2;
  auto select = [](int id, int start, int end) {
    HeadlessRun([id, start, end] {
      SendMessageA(GetDlgItem(dialogLog.dialog, id), EM_SETSEL, static_cast<WPARAM>(start), end);
    });
  };
  // What the field selects is offered to the desktop as UTF-8, as it changes.
  ASSERT_TRUE(HeadlessDrag(top, client.left, y, client.right - 1, y));
  EXPECT_EQ(HeadlessPrimary(), Utf8(u8"Дата12"));
  HeadlessKey(VK_LEFT, MOD_SHIFT);
  EXPECT_EQ(HeadlessPrimary(), Utf8(u8"Дата1"));
  // Losing the selection withdraws the field's own offer only.
  HeadlessKey(VK_HOME);
  EXPECT_EQ(HeadlessPrimary(), "");
  SetText(TEST_FIRST_EDIT, "345");
  select(TEST_FIRST_EDIT, 0, 2);
  EXPECT_EQ(HeadlessPrimary(), "34");
  select(TEST_SECOND_EDIT, 0, 1);
  EXPECT_EQ(HeadlessPrimary(), Utf8(u8"Д"));
  select(TEST_FIRST_EDIT, 0, 0);
  EXPECT_EQ(HeadlessPrimary(), Utf8(u8"Д"));

  // A middle click pastes the desktop's selection (its first line) at the
  // click point, and gives the field the keyboard.
  select(TEST_SECOND_EDIT, 0, 0);
  HeadlessSetPrimary(Utf8(u8"Ж7\nrest"));
  HeadlessRun([] { SetFocus(GetDlgItem(dialogLog.dialog, TEST_FIRST_EDIT)); });
  ASSERT_TRUE(HeadlessMiddleClick(top, client.right - 3, y));
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "Дата12Ж7");
  EXPECT_EQ(FocusId(), TEST_SECOND_EDIT);
  ASSERT_TRUE(HeadlessMiddleClick(top, client.left, y));
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "Ж7Дата12Ж7");
  EXPECT_EQ(SelectionOf(TEST_SECOND_EDIT), std::make_pair(2, 2));
  // Nothing offered: nothing pasted.
  HeadlessSetPrimary("");
  ASSERT_TRUE(HeadlessMiddleClick(top, client.left, y));
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "Ж7Дата12Ж7");
}

TEST_F(EditTest, ClicksAndDragsInsideAGroupBoxReachTheEdit) {
  StartDialog(TEST_DIALOG);
  int top = WindowId("Test form");
  SetText(TEST_SECOND_EDIT, "abcdef");
  RECT client = ClientOnTop(Item(TEST_SECOND_EDIT));
  int y = (client.top + client.bottom) / 2;
  // A click right of the text puts the caret at its end, in the edit the
  // group box surrounds.
  ASSERT_TRUE(HeadlessClick(top, client.right - 3, y));
  EXPECT_EQ(FocusId(), TEST_SECOND_EDIT);
  EXPECT_EQ(SelectionOf(TEST_SECOND_EDIT), std::make_pair(6, 6));
  // A drag from the far left to the far right selects everything.
  ASSERT_TRUE(HeadlessDrag(top, client.left, y, client.right - 1, y));
  EXPECT_EQ(SelectionOf(TEST_SECOND_EDIT), std::make_pair(0, 6));
  // Shift+click extends from the anchor.
  ASSERT_TRUE(HeadlessClick(top, client.left, y));
  ASSERT_TRUE(HeadlessClick(top, client.right - 3, y, MOD_SHIFT));
  EXPECT_EQ(SelectionOf(TEST_SECOND_EDIT), std::make_pair(0, 6));
  // A double click selects the word under the pointer.
  SetText(TEST_SECOND_EDIT, "ab cd");
  ASSERT_TRUE(HeadlessDoubleClick(top, client.right - 3, y));
  EXPECT_EQ(SelectionOf(TEST_SECOND_EDIT), std::make_pair(3, 5));
}

TEST_F(EditTest, LongTextScrollsToKeepTheCaretInView) {
  StartDialog(TEST_DIALOG);
  PrepareSecondEdit("");
  HeadlessType("0123456789012345678901234567890123456789");
  int top = WindowId("Test form");
  RECT client = ClientOnTop(Item(TEST_SECOND_EDIT));
  int y = (client.top + client.bottom) / 2;
  // The text is scrolled: a click at the left edge lands well inside it.
  ASSERT_TRUE(HeadlessClick(top, client.left, y));
  EXPECT_GT(SelectionOf(TEST_SECOND_EDIT).first, 20);
  HeadlessKey(VK_HOME);
  ASSERT_TRUE(HeadlessClick(top, client.left, y));
  EXPECT_EQ(SelectionOf(TEST_SECOND_EDIT).first, 0);
}

TEST_F(EditTest, WithoutAutoScrollTypingStopsAtTheRightEdge) {
  StartDialog(TEST_DIALOG);
  constexpr int FIXED_EDIT = 300;
  HeadlessRun([] {
    HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                160, 10, 40, 23, dialogLog.dialog,
                                reinterpret_cast<HMENU>(FIXED_EDIT), nullptr, nullptr);
    SetFocus(edit);
  });
  dialogLog.commands.clear();
  HeadlessType(std::string(50, 'W'));
  size_t length = TextOf(FIXED_EDIT).size();
  EXPECT_GT(length, 0u);
  EXPECT_LT(length, 10u);  // 36 pixels of text hold a few capitals, not 50
  int maxText = 0;
  for (const CommandRecord& c : dialogLog.commands) {
    maxText += c.id == FIXED_EDIT && c.code == EN_MAXTEXT;
  }
  EXPECT_EQ(maxText, static_cast<int>(50 - length));
  // Narrow characters still fit where a wide one did not.
  HeadlessType("i");
  EXPECT_EQ(TextOf(FIXED_EDIT).size(), length + 1);
}

TEST_F(EditTest, SelectionIsDrawnInTheHighlightColourOnlyWhileFocused) {
  StartDialog(TEST_DIALOG);
  int top = WindowId("Test form");
  RECT client = ClientOnTop(Item(TEST_SECOND_EDIT));
  const uint32_t highlight = SystemPixel(COLOR_HIGHLIGHT);
  auto highlighted = [&] {
    HeadlessAdvance(10);
    int count = 0;
    for (int y = client.top; y < client.bottom; ++y) {
      for (int x = client.left; x < client.right; ++x) {
        count += HeadlessPixel(top, x, y) == highlight;
      }
    }
    return count;
  };
  EXPECT_EQ(highlighted(), 0);
  EXPECT_EQ(HeadlessPixel(top, client.right - 2, client.top + 1), SystemPixel(COLOR_WINDOW));
  HeadlessKey(VK_TAB);  // selects all of "second"
  EXPECT_GT(highlighted(), 20);
  HeadlessKey(VK_TAB);
  EXPECT_EQ(highlighted(), 0);
}

}  // namespace

namespace {

// A bounded random session over the form: every byte typed, editing and
// navigation keys with any modifiers, pastes of odd texts, clicks and drags,
// fields resized down to nothing, and selections set out of range. The form
// must stay up and every field's selection inside its text.
TEST_F(EditTest, RandomSessionKeepsSelectionsInsideTheText) {
  StartDialog(TEST_DIALOG);
  int top = WindowId("Test form");
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % range;
  };
  const unsigned keys[] = {VK_LEFT, VK_RIGHT, VK_HOME, VK_END,    VK_BACK, VK_DELETE,
                           VK_TAB,  'A',      'C',     'V',       'X',     VK_INSERT,
                           VK_UP,   VK_DOWN,  VK_F1,   VK_RETURN, VK_SPACE};
  const unsigned modifiers[] = {0, MOD_SHIFT, MOD_CONTROL, MOD_CONTROL | MOD_SHIFT};
  const int fields[] = {TEST_FIRST_EDIT, TEST_SECOND_EDIT, TEST_THIRD_EDIT};
  for (int step = 0; step < 1500; ++step) {
    switch (next(7)) {
      case 0: {
        char byte[2] = {static_cast<char>(next(256)), 0};
        HeadlessRun(
            [&byte] { SendMessageA(GetFocus(), WM_CHAR, static_cast<unsigned char>(byte[0]), 1); });
        break;
      }
      case 1:
      case 2:
        HeadlessKey(keys[next(sizeof(keys) / sizeof(keys[0]))], modifiers[next(4)]);
        break;
      case 3: {
        std::string text(next(300), 'q');
        for (char& c : text) {
          c = static_cast<char>(next(128));
        }
        HeadlessSetClipboard(text);
        HeadlessKey('V', MOD_CONTROL);
        break;
      }
      case 4: {
        int x = static_cast<int>(next(240));
        int y = static_cast<int>(next(122));
        HeadlessDrag(top, x, y, static_cast<int>(next(300)) - 30, y);
        break;
      }
      case 5: {
        int id = fields[next(3)];
        int width = static_cast<int>(next(80));
        HeadlessRun([id, width] {
          HWND edit = GetDlgItem(dialogLog.dialog, id);
          RECT r;
          GetWindowRect(edit, &r);
          POINT p = {r.left, r.top};
          ScreenToClient(dialogLog.dialog, &p);
          MoveWindow(edit, p.x, p.y, width, r.bottom - r.top, TRUE);
        });
        break;
      }
      default: {
        int id = fields[next(3)];
        int start = static_cast<int>(next(80)) - 10;
        int end = static_cast<int>(next(80)) - 10;
        HeadlessRun([id, start, end] {
          SendDlgItemMessageA(dialogLog.dialog, id, EM_SETSEL, static_cast<WPARAM>(start),
                              static_cast<LPARAM>(end));
        });
        break;
      }
    }
    ASSERT_TRUE(HeadlessProgramRunning()) << "step " << step;
    for (int id : fields) {
      std::pair<int, int> selection = SelectionOf(id);
      int length = static_cast<int>(TextOf(id).size());
      ASSERT_LE(0, selection.first) << "step " << step;
      ASSERT_LE(selection.first, selection.second) << "step " << step;
      ASSERT_LE(selection.second, length) << "step " << step;
    }
  }
}

}  // namespace
