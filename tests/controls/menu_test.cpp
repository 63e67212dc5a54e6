// Popup menus and the edit field's context menu: how it opens, which items
// are enabled, what each does, and the menu's own loop (keys, mouse, and the
// timers, paints and hot keys that go on while it is open).
#include <string>
#include <vector>

#include "controls_test_support.h"

namespace {

using MenuTest = ControlsTest;

// The menu open now: its window is the one holding the mouse.
HWND MenuWindow() {
  return OnProgram([] {
    HWND capture = GetCapture();
    return capture && SendMessageA(capture, MN_GETHMENU, 0, 0) ? capture : HWND{};
  });
}

HMENU OpenMenu() {
  HWND window = MenuWindow();
  return window ? OnProgram([window] {
    return reinterpret_cast<HMENU>(SendMessageA(window, MN_GETHMENU, 0, 0));
  })
                : HMENU{};
}

// The menu's window on the headless host.
HeadlessWindowInfo MenuOnHost() {
  for (const HeadlessWindowInfo& w : HeadlessWindows()) {
    if (w.popup) {
      return w;
    }
  }
  return HeadlessWindowInfo{};
}

// Items in order: text, or "-" for a separator; a "*" after an enabled item.
std::vector<std::string> Items(HMENU menu) {
  return OnProgram([menu] {
    std::vector<std::string> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
      if (state & MF_SEPARATOR) {
        items.push_back("-");
        continue;
      }
      char text[64] = "";
      GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      items.push_back(std::string(text) + ((state & MF_GRAYED) ? "" : "*"));
    }
    return items;
  });
}

void RightClickSecondEdit() {
  RECT client = ClientOnTop(Item(TEST_SECOND_EDIT));
  ASSERT_TRUE(
      HeadlessRightClick(WindowId("Test form"), client.left + 5, (client.top + client.bottom) / 2));
}

// Windows' edit menu, items in order, with the separators where Windows has them.
const char* const UNDO = "&Отменить";
const char* const CUT = "Вы&резать";
const char* const COPY = "&Копировать";
const char* const PASTE = "Вст&авить";
const char* const DELETE = "&Удалить";
const char* const SELECT_ALL = "Выделить &все";

// The classic layout: items 17 pixels tall, separators 9, below a 3-pixel edge.
constexpr int MENU_TOP = 3;
constexpr int ITEM_HEIGHT = 17;
constexpr int SEPARATOR_HEIGHT = 9;

std::string On(const char* item) {
  return std::string(item) + "*";
}

TEST_F(MenuTest, ItemsAreEnabledAsWindowsEnablesThem) {
  StartDialog(TEST_DIALOG);
  struct Case {
    const char* name;
    const char* text;
    int selectionStart;
    int selectionEnd;
    const char* clipboard;
    bool undo;  // type a character first
    bool readOnly;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"empty field, empty clipboard",
       "",
       0,
       0,
       "",
       false,
       false,
       {UNDO, "-", CUT, COPY, PASTE, DELETE, "-", SELECT_ALL}},
      {"text, no selection",
       "abc def",
       1,
       1,
       "",
       false,
       false,
       {UNDO, "-", CUT, COPY, PASTE, DELETE, "-", On(SELECT_ALL)}},
      {"a selection and a clipboard",
       "abc def",
       0,
       3,
       "clip",
       false,
       false,
       {UNDO, "-", On(CUT), On(COPY), On(PASTE), On(DELETE), "-", On(SELECT_ALL)}},
      {"all selected, something to undo",
       "abc def",
       0,
       -1,
       "clip",
       true,
       false,
       {On(UNDO), "-", On(CUT), On(COPY), On(PASTE), On(DELETE), "-", SELECT_ALL}},
      {"read-only",
       "abc def",
       0,
       2,
       "clip",
       true,
       true,
       {UNDO, "-", CUT, On(COPY), PASTE, DELETE, "-", On(SELECT_ALL)}},
  };
  for (const Case& c : cases) {
    SetText(TEST_SECOND_EDIT, c.text);
    HeadlessSetClipboard(c.clipboard);
    HeadlessRun([&c] {
      HWND edit = GetDlgItem(dialogLog.dialog, TEST_SECOND_EDIT);
      SetFocus(edit);
      if (c.undo) {
        SendMessageA(edit, EM_SETSEL, 0, 0);
        SendMessageA(edit, WM_CHAR, 'Q', 1);
      }
      SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(c.selectionStart), c.selectionEnd);
      SendMessageA(edit, EM_SETREADONLY, c.readOnly, 0);
    });
    RightClickSecondEdit();
    HMENU menu = OpenMenu();
    ASSERT_NE(menu, nullptr) << c.name;
    EXPECT_EQ(Items(menu), c.items) << c.name;
    HeadlessKey(VK_ESCAPE);
    EXPECT_EQ(MenuWindow(), nullptr) << c.name;
    HeadlessRun(
        [] { SendDlgItemMessageA(dialogLog.dialog, TEST_SECOND_EDIT, EM_SETREADONLY, 0, 0); });
  }
  EXPECT_TRUE(HeadlessProgramRunning());
}

TEST_F(MenuTest, EachItemDoesWhatItsKeyDoes) {
  StartDialog(TEST_DIALOG);
  struct Case {
    int position;  // of the item, separators counted
    const char* text;
    const char* clipboard;
    int selectionStart;  // before
    int selectionEnd;
    const char* result;
    int resultStart;
    int resultEnd;
    const char* clipboardAfter;
  };
  const Case cases[] = {
      {0, "abcd", "clip", 4, 4, "abc", 3, 3, "clip"},     // undo of the typed "d"
      {2, "abcd", "clip", 1, 3, "ad", 1, 1, "bc"},        // cut
      {3, "abcd", "clip", 1, 3, "abcd", 1, 3, "bc"},      // copy
      {4, "abcd", "clip", 1, 3, "aclipd", 5, 5, "clip"},  // paste over the selection
      {5, "abcd", "clip", 1, 3, "ad", 1, 1, "clip"},      // delete
      {7, "abcd", "clip", 1, 1, "abcd", 0, 4, "clip"},    // select all
  };
  for (const Case& c : cases) {
    SetText(TEST_SECOND_EDIT, "abc");
    HeadlessSetClipboard(c.clipboard);
    HeadlessRun([&c] {
      HWND edit = GetDlgItem(dialogLog.dialog, TEST_SECOND_EDIT);
      SetFocus(edit);
      SendMessageA(edit, EM_SETSEL, 3, 3);
      SendMessageA(edit, WM_CHAR, 'd', 1);
      SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(c.selectionStart), c.selectionEnd);
    });
    // By mouse: move over the item, then click it in the menu's window.
    RightClickSecondEdit();
    HeadlessWindowInfo menu = MenuOnHost();
    ASSERT_TRUE(menu.popup) << c.position;
    int y = MENU_TOP;
    for (int i = 0; i < c.position; ++i) {
      y += i == 1 || i == 6 ? SEPARATOR_HEIGHT : ITEM_HEIGHT;
    }
    ASSERT_TRUE(HeadlessMouseMove(menu.id, menu.width / 2, y + 8));
    ASSERT_TRUE(HeadlessClick(menu.id, menu.width / 2, y + 8));
    EXPECT_EQ(MenuWindow(), nullptr) << c.position;
    EXPECT_EQ(TextOf(TEST_SECOND_EDIT), c.result) << c.position;
    EXPECT_EQ(SelectionOf(TEST_SECOND_EDIT), std::make_pair(c.resultStart, c.resultEnd))
        << c.position;
    EXPECT_EQ(HeadlessClipboard(), c.clipboardAfter) << c.position;
  }
}

TEST_F(MenuTest, KeysOpenMoveChooseAndCancel) {
  StartDialog(TEST_DIALOG);
  SetText(TEST_SECOND_EDIT, "abcd");
  HeadlessRun([] {
    HWND edit = GetDlgItem(dialogLog.dialog, TEST_SECOND_EDIT);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 4, 4);
  });
  // Shift+F10 opens it at the middle of the field; Esc closes it and changes nothing.
  HeadlessKey(VK_F10, MOD_SHIFT);
  ASSERT_NE(OpenMenu(), nullptr);
  RECT client = ClientOnTop(Item(TEST_SECOND_EDIT));
  HeadlessWindowInfo menu = MenuOnHost();
  EXPECT_EQ(menu.x, (client.left + client.right) / 2);
  HeadlessKey(VK_ESCAPE);
  EXPECT_EQ(OpenMenu(), nullptr);
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "abcd");
  EXPECT_TRUE(HeadlessProgramRunning());  // Esc did not reach the dialog
  // The Menu key opens it too; Up from nothing goes to the last item, Enter
  // chooses it: "Select all". Down passes over grayed items' separators.
  HeadlessKey(VK_APPS);
  ASSERT_NE(OpenMenu(), nullptr);
  HeadlessKey(VK_UP);
  HeadlessKey(VK_RETURN);
  EXPECT_EQ(OpenMenu(), nullptr);
  EXPECT_EQ(SelectionOf(TEST_SECOND_EDIT), std::make_pair(0, 4));
  // Down, Down: past the separator to "Cut".
  HeadlessKey(VK_F10, MOD_SHIFT);
  HeadlessKey(VK_DOWN);
  HeadlessKey(VK_DOWN);
  HeadlessKey(VK_RETURN);
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "");
  EXPECT_EQ(HeadlessClipboard(), "abcd");
  // Enter on a grayed item does nothing; the menu stays.
  HeadlessKey(VK_F10, MOD_SHIFT);
  HeadlessKey(VK_DOWN);
  HeadlessKey(VK_DOWN);
  HeadlessKey(VK_RETURN);
  EXPECT_NE(OpenMenu(), nullptr);
  // A mnemonic letter chooses its item: "а" of "Вст&авить".
  HeadlessType(Utf8(u8"А"));
  EXPECT_EQ(OpenMenu(), nullptr);
  EXPECT_EQ(TextOf(TEST_SECOND_EDIT), "abcd");
}

TEST_F(MenuTest, TimersPaintsAndHotKeysGoOnWhileTheMenuIsOpen) {
  StartDialog(TEST_DIALOG);
  int top = WindowId("Test form");
  RightClickSecondEdit();
  ASSERT_NE(OpenMenu(), nullptr);
  int ticks = dialogLog.ticks;
  HeadlessAdvance(1000);
  EXPECT_GE(dialogLog.ticks, ticks + 9);
  int hotKeys = dialogLog.hotKeys;
  HeadlessKey(VK_F3);
  EXPECT_EQ(dialogLog.hotKeys, hotKeys + 1);
  int frames = HeadlessPresentCount(top);
  SetText(TEST_THIRD_EDIT, "painted");
  EXPECT_GT(HeadlessPresentCount(top), frames);
  EXPECT_NE(OpenMenu(), nullptr);
  // The highlight follows the mouse.
  HeadlessWindowInfo menu = MenuOnHost();
  uint32_t highlight = SystemPixel(COLOR_HIGHLIGHT);
  int paste = MENU_TOP + ITEM_HEIGHT + SEPARATOR_HEIGHT + 2 * ITEM_HEIGHT;
  ASSERT_TRUE(HeadlessMouseMove(menu.id, menu.width / 2, paste + 8));
  EXPECT_EQ(HeadlessPixel(menu.id, 4, paste + 1), highlight);
  EXPECT_NE(HeadlessPixel(menu.id, 4, MENU_TOP + 1), highlight);
  // A click outside the menu closes it, and goes no further.
  ASSERT_TRUE(HeadlessClick(top, 2, 2));
  EXPECT_EQ(OpenMenu(), nullptr);
  EXPECT_EQ(FocusId(), TEST_SECOND_EDIT);
  // So does a message box coming up, which then takes the mouse.
  RightClickSecondEdit();
  ASSERT_NE(OpenMenu(), nullptr);
  dialogLog.boxText = "box";
  dialogLog.boxCaption = "Box";
  HeadlessRun([] { PostMessageA(dialogLog.dialog, WM_TEST_OPEN_BOX, 0, 0); });
  ASSERT_NE(WindowId("Box"), 0);
  EXPECT_EQ(OpenMenu(), nullptr);
  EXPECT_FALSE(MenuOnHost().popup);
  HeadlessKey(VK_RETURN);
  EXPECT_EQ(WindowId("Box"), 0);
  EXPECT_EQ(dialogLog.boxResults, std::vector<int>{IDOK});
  // So does the program losing the focus.
  RightClickSecondEdit();
  ASSERT_NE(OpenMenu(), nullptr);
  HWND other = OnProgram([] {
    return CreateWindowExA(0, "STATIC", "Other", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr,
                           nullptr, nullptr, nullptr);
  });
  EXPECT_EQ(OpenMenu(), nullptr);
  HeadlessRun([other] { DestroyWindow(other); });
}

TEST_F(MenuTest, StaleMenusAreRefused) {
  StartDialog(TEST_DIALOG);
  HeadlessRun([] {
    HMENU menu = CreatePopupMenu();
    EXPECT_TRUE(AppendMenuA(menu, MF_STRING, 5, "&Five"));
    EXPECT_TRUE(AppendMenuA(menu, MF_SEPARATOR, 0, nullptr));
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    EXPECT_EQ(GetMenuItemID(menu, 0), 5u);
    EXPECT_EQ(EnableMenuItem(menu, 5, MF_BYCOMMAND | MF_GRAYED), 0u);
    EXPECT_EQ(GetMenuState(menu, 5, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(DestroyMenu(menu));
    EXPECT_FALSE(AppendMenuA(menu, MF_STRING, 6, "x"));
    EXPECT_EQ(GetMenuItemCount(menu), -1);
    EXPECT_FALSE(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, dialogLog.dialog, nullptr));
    EXPECT_FALSE(
        TrackPopupMenu(reinterpret_cast<HMENU>(0x1234), 0, 0, 0, 0, dialogLog.dialog, nullptr));
  });
}

}  // namespace
