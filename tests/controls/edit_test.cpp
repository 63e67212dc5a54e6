// The edit control inside the test dialog: typing, ES_NUMBER, editing keys,
// selection by keyboard and mouse, the clipboard, the text limit and its
// notifications.
#include <algorithm>
#include <string>

#include "controls_test_support.h"
#include "user/window_private.h"  // NextTimerDue: the edit's own timers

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
    unsigned key;  // 0: type text instead
    unsigned modifiers;
    const char* text = nullptr;
  };
  struct Case {
    const char* name;
    const char* text;
    std::vector<Key> keys;
    const char* typed;  // typed after the keys, may be ""
    const char* result;
    int selectionStart;
    int selectionEnd;
    const char* clipboard = "clip";  // afterwards; "clip" was put there before
  };
  const Key TYPE_XY = {0, 0, "xy"};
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
      // The clipboard keys of old.
      {"shift+del cuts",
       "abcd",
       {{VK_LEFT, MOD_SHIFT}, {VK_LEFT, MOD_SHIFT}, {VK_DELETE, MOD_SHIFT}},
       "",
       "ab",
       2,
       2,
       "cd"},
      {"ctrl+ins copies",
       "abcd",
       {{VK_HOME, MOD_SHIFT}, {VK_INSERT, MOD_CONTROL}},
       "",
       "abcd",
       0,
       4,
       "abcd"},
      {"shift+ins pastes", "abcd", {{VK_HOME, 0}, {VK_INSERT, MOD_SHIFT}}, "", "clipabcd", 4, 4},
      // Undo: one level; a run of typing or deleting is one step; undo
      // selects what it puts back, and a second undo redoes.
      {"ctrl+z undoes a run of typing", "ab", {TYPE_XY, {'Z', MOD_CONTROL}}, "", "ab", 2, 2},
      {"a second ctrl+z redoes",
       "ab",
       {TYPE_XY, {'Z', MOD_CONTROL}, {'Z', MOD_CONTROL}},
       "",
       "abxy",
       2,
       4},
      {"alt+backspace undoes a run of backspaces",
       "abcd",
       {{VK_BACK, 0}, {VK_BACK, 0}, {VK_BACK, MOD_ALT}},
       "",
       "abcd",
       2,
       4},
      {"a run of deletes is one step",
       "abcd",
       {{VK_HOME, 0}, {VK_DELETE, 0}, {VK_DELETE, 0}, {'Z', MOD_CONTROL}},
       "",
       "abcd",
       0,
       2},
      {"moving the caret starts a new step",
       "ab",
       {{0, 0, "x"}, {VK_LEFT, 0}, {0, 0, "y"}, {'Z', MOD_CONTROL}},
       "",
       "abx",
       2,
       2},
      {"undo puts a replaced selection back, selected",
       "abcd",
       {{VK_HOME, MOD_SHIFT}, {0, 0, "z"}, {'Z', MOD_CONTROL}},
       "",
       "abcd",
       0,
       4},
      {"undo of a cut",
       "abcd",
       {{VK_HOME, MOD_SHIFT}, {'X', MOD_CONTROL}, {'Z', MOD_CONTROL}},
       "",
       "abcd",
       0,
       4,
       "abcd"},
      {"undo of a paste", "ab", {{'V', MOD_CONTROL}, {VK_BACK, MOD_ALT}}, "", "ab", 2, 2},
      {"nothing to undo", "ab", {{'Z', MOD_CONTROL}}, "", "ab", 2, 2},
      {"typing on after a paste joins its step",
       "ab",
       {{'V', MOD_CONTROL}, {0, 0, "z"}, {'Z', MOD_CONTROL}},
       "",
       "ab",
       2,
       2},
      {"a backspace after an undo joins the deletion undone",
       "abc",
       {{0, 0, "d"}, {'Z', MOD_CONTROL}, {VK_BACK, 0}, {'Z', MOD_CONTROL}},
       "",
       "abcd",
       2,
       4},
  };
  for (const Case& c : cases) {
    PrepareSecondEdit(c.text);
    HeadlessSetClipboard("clip");
    for (const Key& k : c.keys) {
      if (k.key == 0) {
        HeadlessType(k.text);
      } else {
        HeadlessKey(k.key, k.modifiers);
      }
    }
    if (c.typed[0]) {
      HeadlessType(c.typed);
    }
    EXPECT_EQ(TextOf(TEST_SECOND_EDIT), c.result) << c.name;
    EXPECT_EQ(SelectionOf(TEST_SECOND_EDIT), std::make_pair(c.selectionStart, c.selectionEnd))
        << c.name;
    EXPECT_EQ(HeadlessClipboard(), c.clipboard) << c.name;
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
  // code page lacks become "?", one per UTF-16 unit, as WideCharToMultiByte
  // makes them.
  HeadlessSetClipboard(Utf8(u8"one €✓two\r\nthree"));
  HeadlessKey('V', MOD_CONTROL);
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "one \x88?two");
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
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "neone \x88?two");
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

  // What the program does tells the parent too, as Windows' edit does:
  // WM_SETTEXT even with the same text; an undo with a second EN_CHANGE;
  // an undo with nothing to undo with EN_CHANGE alone.
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
    const char* text;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {"WM_SETTEXT", WM_SETTEXT, 0, "abc", {EN_UPDATE, EN_CHANGE}},
      {"WM_SETTEXT, the same text", WM_SETTEXT, 0, "abc", {EN_UPDATE, EN_CHANGE}},
      {"EM_REPLACESEL", EM_REPLACESEL, TRUE, "d", {EN_UPDATE, EN_CHANGE}},
      {"EM_UNDO", EM_UNDO, 0, nullptr, {EN_UPDATE, EN_CHANGE, EN_CHANGE}},
      {"EM_EMPTYUNDOBUFFER", EM_EMPTYUNDOBUFFER, 0, nullptr, {}},
      {"EM_UNDO with nothing to undo", EM_UNDO, 0, nullptr, {EN_CHANGE}},
      {"EM_SETSEL", EM_SETSEL, 0, nullptr, {}},
  };
  for (const Case& c : cases) {
    dialogLog.commands.clear();
    HeadlessRun([&c] {
      SendDlgItemMessageA(dialogLog.dialog, TEST_SECOND_EDIT, c.message, c.wParam,
                          reinterpret_cast<LPARAM>(c.text));
    });
    std::vector<int> codes;
    for (const CommandRecord& r : dialogLog.commands) {
      if (r.id == TEST_SECOND_EDIT) {
        codes.push_back(r.code);
      }
    }
    EXPECT_EQ(codes, c.codes) << c.name;
  }
}

TEST_F(EditTest, UndoMessagesKeepOneLevel) {
  StartDialog(TEST_DIALOG);
  PrepareSecondEdit("abc");
  auto send = [](UINT message, WPARAM wParam = 0, const char* text = nullptr) {
    return OnProgram([=] {
      return SendDlgItemMessageA(dialogLog.dialog, TEST_SECOND_EDIT, message, wParam,
                                 reinterpret_cast<LPARAM>(text));
    });
  };
  EXPECT_EQ(send(EM_CANUNDO), FALSE);  // WM_SETTEXT left nothing to undo
  HeadlessType("de");
  EXPECT_EQ(send(EM_CANUNDO), TRUE);
  EXPECT_EQ(send(EM_UNDO), TRUE);
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "abc");
  EXPECT_EQ(send(EM_CANUNDO), TRUE);  // the redo
  EXPECT_EQ(send(WM_UNDO), TRUE);
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "abcde");
  EXPECT_EQ(SelectionOf(TEST_SECOND_EDIT), std::make_pair(3, 5));
  send(EM_EMPTYUNDOBUFFER);
  EXPECT_EQ(send(EM_CANUNDO), FALSE);
  EXPECT_EQ(send(EM_UNDO), TRUE);  // always TRUE for one line, and changes nothing
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "abcde");
  send(EM_REPLACESEL, TRUE, "X");
  EXPECT_EQ(send(EM_CANUNDO), TRUE);
  send(EM_REPLACESEL, FALSE, "Y");  // no undo: the buffer empties
  EXPECT_EQ(send(EM_CANUNDO), FALSE);
  // A read-only field is not changed by undo.
  HeadlessType("z");
  send(EM_SETREADONLY, TRUE);
  send(EM_UNDO);
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "abcXYz");
  send(EM_SETREADONLY, FALSE);
  SetText(TEST_SECOND_EDIT, "new");
  EXPECT_EQ(send(EM_CANUNDO), FALSE);
  HeadlessKey('Z', MOD_CONTROL);
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "new");
}

TEST_F(EditTest, WhatTheCodePageLacksIsTypedAsAQuestionMark) {
  StartDialog(TEST_DIALOG);
  PrepareSecondEdit("");
  HeadlessType(Utf8(u8"aΩπ€№😀b"));
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "a??\x88\xB9??b");
}

TEST_F(EditTest, ARefusedCharacterBeeps) {
  StartDialog(TEST_DIALOG);
  ASSERT_EQ(FocusId(), TEST_FIRST_EDIT);  // ES_NUMBER
  HeadlessType("12");
  EXPECT_EQ(HeadlessBeepCount(), 0);
  HeadlessType("a");
  EXPECT_EQ(HeadlessBeepCount(), 1);
  HeadlessType(Utf8(u8"б3"));
  EXPECT_EQ(HeadlessBeepCount(), 2);
  EXPECT_EQ(TextOf(TEST_FIRST_EDIT), "123");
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
  // A double click selects the word under the pointer; it starts well after
  // the click before, or that one would pair with its first press.
  SetText(TEST_SECOND_EDIT, "ab cd");
  HeadlessAdvance(GetDoubleClickTime());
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

namespace {

// Pixels of an edit field: where text and caret are drawn, and the blink.
class EditPixelTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    StartDialog(TEST_DIALOG);
    top = WindowId("Test form");
    client = ClientOnTop(Item(TEST_SECOND_EDIT));
  }

  std::vector<uint32_t> Frame() {
    std::vector<uint32_t> pixels;
    int height = 0;
    HeadlessPixels(top, &pixels, &width, &height);
    return pixels;
  }

  uint32_t At(const std::vector<uint32_t>& frame, int x, int y) const {
    return frame[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }

  // The x of the caret, found as the one column of the field that changes
  // when the caret blinks off 530 ms after it was drawn, its pixels the
  // inverse of what lies beneath; -1 when that is not so. Needs the caret
  // shown at the moment (right after a key, click or text change). *height
  // gets the caret's height in pixels.
  int CaretColumn(int* height = nullptr) {
    std::vector<uint32_t> on = Frame();
    HeadlessAdvance(GetCaretBlinkTime());
    std::vector<uint32_t> off = Frame();
    int column = -1;
    int rows = 0;
    for (int x = client.left; x < client.right; ++x) {
      for (int y = client.top; y < client.bottom; ++y) {
        if (At(on, x, y) == At(off, x, y)) {
          continue;
        }
        if (column != -1 && column != x) {
          return -1;  // more than one column changed
        }
        if (At(on, x, y) != (At(off, x, y) ^ 0xFFFFFFu)) {
          return -1;  // not an inversion
        }
        column = x;
        ++rows;
      }
    }
    if (height != nullptr) {
      *height = rows;
    }
    return rows >= 8 ? column : -1;  // a line of text is taller than 8 pixels
  }

  // The leftmost column of the field with ink in it (anything not the window colour).
  int FirstInk(const std::vector<uint32_t>& frame) {
    uint32_t background = SystemPixel(COLOR_WINDOW);
    for (int x = client.left; x < client.right; ++x) {
      for (int y = client.top; y < client.bottom; ++y) {
        if (At(frame, x, y) != background) {
          return x;
        }
      }
    }
    return -1;
  }

  // Widths of text in the field's font, as the control lays it out.
  int TextWidth(const std::string& text) {
    return OnProgram([&text] {
      HWND edit = GetDlgItem(dialogLog.dialog, TEST_SECOND_EDIT);
      HDC dc = GetDC(edit);
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(edit, WM_GETFONT, 0, 0)));
      SIZE size = {0, 0};
      GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
      SelectObject(dc, old);
      ReleaseDC(edit, dc);
      return static_cast<int>(size.cx);
    });
  }

  int top = 0;
  int width = 0;
  RECT client = {};
};

// Text starts two pixels in from the client edge, where the caret of an empty
// field stands.
constexpr int TEXT_MARGIN = 2;

TEST_F(EditPixelTest, TextStartsAtTheMarginAndTheCaretIsAnInvertedColumn) {
  PrepareSecondEdit("");
  EXPECT_EQ(CaretColumn(), client.left + TEXT_MARGIN);
  PrepareSecondEdit("abc");
  EXPECT_EQ(CaretColumn(), client.left + TEXT_MARGIN + TextWidth("abc"));
  // "|" has its ink at the left of its cell: the text starts at the margin.
  PrepareSecondEdit("|");
  HeadlessKey(VK_END);
  HeadlessAdvance(GetCaretBlinkTime());  // caret off
  int ink = FirstInk(Frame());
  EXPECT_GE(ink, client.left + TEXT_MARGIN);
  EXPECT_LT(ink, client.left + TEXT_MARGIN + TextWidth("|"));
}

// A font given later replaces all the field measured with the one before:
// the caret stands after the text in the new font, as tall as its line.
TEST_F(EditPixelTest, ANewFontReplacesWhatTheOldOneMeasured) {
  PrepareSecondEdit("abc");
  int height = 0;
  ASSERT_EQ(CaretColumn(&height), client.left + TEXT_MARGIN + TextWidth("abc"));
  HeadlessRun([] {
    HWND edit = GetDlgItem(dialogLog.dialog, TEST_SECOND_EDIT);
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FONT)), TRUE);
  });
  HeadlessKey(VK_END);
  int lineHeight = OnProgram([] {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return static_cast<int>(metrics.tmHeight);
  });
  int oldHeight = height;
  EXPECT_EQ(CaretColumn(&height), client.left + TEXT_MARGIN + TextWidth("abc"));
  EXPECT_EQ(height, std::min<int>(lineHeight, client.bottom - client.top));
  EXPECT_NE(height, oldHeight) << "the two fonts should differ in height";
}

TEST_F(EditPixelTest, LongTextScrollsAndSetWindowTextScrollsBack) {
  PrepareSecondEdit("");
  HeadlessType(std::string(40, '0'));
  // The caret stands after as many whole digits as the field shows.
  int digit = TextWidth("0");
  int visible = client.right - client.left - 2 * TEXT_MARGIN;
  ASSERT_GT(digit, 0);
  EXPECT_EQ(CaretColumn(), client.left + TEXT_MARGIN + visible / digit * digit);
  // New text starts at the left again, the caret before it.
  SetText(TEST_SECOND_EDIT, "00");
  EXPECT_EQ(CaretColumn(), client.left + TEXT_MARGIN);
  int ink = FirstInk(Frame());
  EXPECT_GE(ink, client.left + TEXT_MARGIN);
  EXPECT_LT(ink, client.left + TEXT_MARGIN + digit);
}

TEST_F(EditPixelTest, AClickPutsTheCaretAtTheNearestCharacterBoundary) {
  const std::string text = "Wil mW";
  SetText(TEST_SECOND_EDIT, text);
  int y = (client.top + client.bottom) / 2;
  struct Case {
    int x;
    int caret;
  };
  std::vector<Case> cases = {{client.left, 0}, {client.right - 3, 6}};
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    int start = client.left + TEXT_MARGIN + TextWidth(text.substr(0, static_cast<size_t>(i)));
    int w = TextWidth(text.substr(static_cast<size_t>(i), 1));
    ASSERT_GE(w, 2);
    cases.push_back({start + (w + 1) / 2 - 1, i});  // left half
    cases.push_back({start + (w + 1) / 2, i + 1});  // right half
  }
  for (const Case& c : cases) {
    ASSERT_TRUE(HeadlessClick(top, c.x, y));
    EXPECT_EQ(SelectionOf(TEST_SECOND_EDIT), std::make_pair(c.caret, c.caret)) << "x " << c.x;
    EXPECT_EQ(CaretColumn(),
              client.left + TEXT_MARGIN + TextWidth(text.substr(0, static_cast<size_t>(c.caret))))
        << "x " << c.x;
  }
}

TEST_F(EditPixelTest, TheCaretBlinksWhileFocusedAndShowsAtOnceAfterAKey) {
  PrepareSecondEdit("ab");
  int caret = client.left + TEXT_MARGIN + TextWidth("ab");
  int y = (client.top + client.bottom) / 2;
  uint32_t background = SystemPixel(COLOR_WINDOW);
  uint32_t inverted = background ^ 0xFFFFFFu;
  EXPECT_EQ(HeadlessPixel(top, caret, y), inverted);
  HeadlessAdvance(GetCaretBlinkTime() - 1);
  EXPECT_EQ(HeadlessPixel(top, caret, y), inverted);
  HeadlessAdvance(1);
  EXPECT_EQ(HeadlessPixel(top, caret, y), background);
  HeadlessAdvance(GetCaretBlinkTime());
  EXPECT_EQ(HeadlessPixel(top, caret, y), inverted);
  HeadlessAdvance(GetCaretBlinkTime());
  EXPECT_EQ(HeadlessPixel(top, caret, y), background);
  // A key shows it at once, and the blink starts over.
  HeadlessKey(VK_END);
  EXPECT_EQ(HeadlessPixel(top, caret, y), inverted);
  HeadlessAdvance(GetCaretBlinkTime() - 1);
  EXPECT_EQ(HeadlessPixel(top, caret, y), inverted);
  HeadlessAdvance(1);
  EXPECT_EQ(HeadlessPixel(top, caret, y), background);

  // Without the focus the program draws nothing: no caret, no timer.
  HWND other = OnProgram([] {
    return CreateWindowExA(0, "STATIC", "Other", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr,
                           nullptr, nullptr, nullptr);
  });
  ASSERT_NE(other, nullptr);
  HeadlessAdvance(10);
  EXPECT_EQ(OnProgram([] { return NextTimerDue(GetDlgItem(dialogLog.dialog, TEST_SECOND_EDIT)); }),
            UINT64_MAX);
  int frames = HeadlessPresentCount(top);
  HeadlessAdvance(10 * GetCaretBlinkTime());
  EXPECT_EQ(HeadlessPresentCount(top), frames);
  EXPECT_EQ(HeadlessPixel(top, caret, y), background);
  // Back in the program, the caret is back in its field.
  ASSERT_TRUE(HeadlessActivate(top));
  EXPECT_EQ(FocusId(), TEST_SECOND_EDIT);
  EXPECT_EQ(HeadlessPixel(top, caret, y), inverted);
  HeadlessAdvance(10 * GetCaretBlinkTime());
  EXPECT_GE(HeadlessPresentCount(top), frames + 10);
  HeadlessRun([other] { DestroyWindow(other); });
}

}  // namespace
