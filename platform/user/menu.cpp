// Popup menus: CreatePopupMenu, AppendMenuA, TrackPopupMenu, DestroyMenu and
// the calls that read and change items.
//
// A menu is a list of items (strings, with "&" before a mnemonic letter, and
// separators) behind a handle that is never reused, so a stale or made-up
// HMENU is rejected. TrackPopupMenu shows the menu in a window of its own (an
// owned "#32768" WS_POPUP tool window, which the host shows without a frame
// and without taking the keyboard from the owner) and runs a modal loop until
// an item is chosen or the menu is cancelled. The loop takes the keyboard and
// the mouse (it holds the capture); everything else is dispatched as usual,
// so timers, paints, posted messages and hot keys go on.
//
// In the menu: the mouse highlights the item under it and a button released
// over an enabled item chooses it (the right button too with
// TPM_RIGHTBUTTON); a press outside cancels. Up and Down move through the
// items (grayed ones too, as on Windows, but not separators), Home and End go
// to the ends, Enter chooses, a mnemonic letter chooses its item, and Esc,
// Alt, F10 and the program losing the focus cancel.
//
// Limits: one menu tracks at a time; no submenus, check marks, bitmaps or
// owner-drawn items; no WM_INITMENUPOPUP, WM_MENUSELECT or WM_ENTERMENULOOP.
// Depends on the public USER32/GDI32 subset, the window core's screen size
// and a memory DC (CreateCompatibleDC) to measure with.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "winapi.h"
#include "window_core.h"

namespace {

// Layout in pixels, after the classic Windows menu.
constexpr int MENU_BORDER = 3;        // raised edge and padding around the items
constexpr int MENU_ITEM_HEIGHT = 17;  // at least; taller fonts take more
constexpr int MENU_SEPARATOR_HEIGHT = 9;
constexpr int MENU_TEXT_LEFT = 17;  // room for a check mark before the text
constexpr int MENU_TEXT_RIGHT = 17;
constexpr int MENU_FONT_HEIGHT = -11;  // 8 points at 96 dots per inch
constexpr const char* MENU_CLASS = "#32768";

struct MenuItem {
  UINT flags;
  UINT_PTR id;
  std::string text;  // CP1251, with "&" marks
};

struct Menu {
  std::vector<MenuItem> items;
};

struct MenuTable {
  std::map<uintptr_t, std::unique_ptr<Menu>> menus;
  uintptr_t next = 0x4D00;  // handles are counted up, never reused
  bool classRegistered = false;
};

MenuTable& Table() {
  static MenuTable table;
  return table;
}

Menu* MenuFromHandle(HMENU handle) {
  auto it = Table().menus.find(reinterpret_cast<uintptr_t>(handle));
  return it == Table().menus.end() ? nullptr : it->second.get();
}

// The menu on screen, while TrackPopupMenu runs.
struct Tracking {
  HMENU handle;
  HWND window;
  HFONT font;
  UINT flags;
  int hot;  // the highlighted item, -1 for none
  int itemHeight;
  bool done;
  UINT_PTR chosen;
};

Tracking* tracking = nullptr;

bool IsSeparator(const MenuItem& item) {
  return (item.flags & MF_SEPARATOR) != 0;
}

bool IsEnabled(const MenuItem& item) {
  return (item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) == 0;
}

int ItemHeight(const Tracking& t, const MenuItem& item) {
  return IsSeparator(item) ? MENU_SEPARATOR_HEIGHT : t.itemHeight;
}

// The item at a point of the menu window's client area, or -1.
int ItemAt(const Tracking& t, const Menu& menu, POINT p) {
  RECT client;
  GetClientRect(t.window, &client);
  if (p.x < MENU_BORDER || p.x >= client.right - MENU_BORDER) {
    return -1;
  }
  int y = MENU_BORDER;
  for (size_t i = 0; i < menu.items.size(); ++i) {
    int height = ItemHeight(t, menu.items[i]);
    if (p.y >= y && p.y < y + height) {
      return IsSeparator(menu.items[i]) ? -1 : static_cast<int>(i);
    }
    y += height;
  }
  return -1;
}

void SetHot(Tracking* t, int hot) {
  if (t->hot != hot) {
    t->hot = hot;
    InvalidateRect(t->window, nullptr, FALSE);
  }
}

void Choose(Tracking* t, const MenuItem& item) {
  t->chosen = item.id;
  t->done = true;
}

// The next item Up or Down lands on: separators are passed over.
int Step(const Menu& menu, int from, int direction) {
  int count = static_cast<int>(menu.items.size());
  int i = from;
  for (int tries = 0; tries < count; ++tries) {
    i = i < 0 ? (direction > 0 ? 0 : count - 1) : (i + direction + count) % count;
    if (!IsSeparator(menu.items[static_cast<size_t>(i)])) {
      return i;
    }
  }
  return from;
}

unsigned char UpperCp1251(unsigned char c) {
  if (c >= 'a' && c <= 'z') {
    return static_cast<unsigned char>(c - 'a' + 'A');
  }
  if (c >= 0xE0) {
    return static_cast<unsigned char>(c - 0x20);  // а..я to А..Я
  }
  return c == 0xB8 ? 0xA8 : c;  // ё to Ё
}

unsigned char Mnemonic(const MenuItem& item) {
  const std::string& text = item.text;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '&') {
      if (text[i + 1] != '&') {
        return UpperCp1251(static_cast<unsigned char>(text[i + 1]));
      }
      ++i;
    }
  }
  return 0;
}

void OnMenuKey(Tracking* t, const Menu& menu, const MSG& msg) {
  if (msg.message == WM_CHAR) {
    unsigned char c = UpperCp1251(static_cast<unsigned char>(msg.wParam));
    for (size_t i = 0; i < menu.items.size(); ++i) {
      if (Mnemonic(menu.items[i]) == c && c != 0) {
        if (IsEnabled(menu.items[i])) {
          Choose(t, menu.items[i]);
        } else {
          SetHot(t, static_cast<int>(i));
        }
        return;
      }
    }
    return;
  }
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) {
    return;
  }
  switch (msg.wParam) {
    case VK_UP:
      SetHot(t, Step(menu, t->hot, -1));
      break;
    case VK_DOWN:
      SetHot(t, Step(menu, t->hot, 1));
      break;
    case VK_HOME:
      SetHot(t, Step(menu, -1, 1));
      break;
    case VK_END:
      SetHot(t, Step(menu, -1, -1));
      break;
    case VK_RETURN:
      if (t->hot >= 0 && IsEnabled(menu.items[static_cast<size_t>(t->hot)])) {
        Choose(t, menu.items[static_cast<size_t>(t->hot)]);
      }
      break;
    case VK_ESCAPE:
    case VK_MENU:
    case VK_F10:
      t->done = true;
      break;
    default:
      break;
  }
}

void OnMenuMouse(Tracking* t, const Menu& menu, const MSG& msg) {
  POINT p = {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  if (msg.hwnd != t->window) {
    // Without the capture (someone took it): screen positions are the same.
    p = msg.pt;
    ScreenToClient(t->window, &p);
  }
  int at = ItemAt(*t, menu, p);
  RECT client;
  GetClientRect(t->window, &client);
  bool inside = p.x >= 0 && p.y >= 0 && p.x < client.right && p.y < client.bottom;
  switch (msg.message) {
    case WM_MOUSEMOVE:
      SetHot(t, at);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      if (!inside) {
        t->done = true;  // a click elsewhere closes the menu, and goes no further
      }
      break;
    case WM_RBUTTONUP:
      if (!(t->flags & TPM_RIGHTBUTTON)) {
        break;
      }
      [[fallthrough]];
    case WM_LBUTTONUP:
      if (at >= 0 && IsEnabled(menu.items[static_cast<size_t>(at)])) {
        Choose(t, menu.items[static_cast<size_t>(at)]);
      }
      break;
    default:
      break;
  }
}

bool IsKeyboardMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
         message == WM_SYSKEYUP || message == WM_CHAR;
}

bool IsMouseMessage(UINT message) {
  return message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK;
}

void PaintMenu(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (!dc) {
    return;
  }
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
  RECT edge = client;
  DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  Menu* menu = tracking ? MenuFromHandle(tracking->handle) : nullptr;
  if (!menu || tracking->window != window) {
    EndPaint(window, &paint);
    return;
  }
  HGDIOBJ oldFont = SelectObject(dc, tracking->font);
  int oldMode = SetBkMode(dc, TRANSPARENT);
  int y = MENU_BORDER;
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& item = menu->items[i];
    int height = ItemHeight(*tracking, item);
    RECT row = {MENU_BORDER, y, client.right - MENU_BORDER, y + height};
    if (IsSeparator(item)) {
      // An etched line across the middle.
      RECT dark = {row.left + 1, y + height / 2 - 1, row.right - 1, y + height / 2};
      RECT light = {dark.left, dark.bottom, dark.right, dark.bottom + 1};
      FillRect(dc, &dark, GetSysColorBrush(COLOR_BTNSHADOW));
      FillRect(dc, &light, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    } else {
      bool hot = static_cast<int>(i) == tracking->hot;
      bool enabled = IsEnabled(item);
      if (hot) {
        FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
      }
      RECT text = {row.left + MENU_TEXT_LEFT, row.top, row.right, row.bottom};
      UINT format = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
      if (!enabled && !hot) {
        // Grayed text is embossed: a light copy one pixel down and right.
        RECT shadow = {text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(dc, item.text.c_str(), -1, &shadow, format);
        SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
      } else if (!enabled) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      } else {
        SetTextColor(dc, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
      }
      DrawTextA(dc, item.text.c_str(), -1, &text, format);
    }
    y += height;
  }
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  EndPaint(window, &paint);
}

LRESULT CALLBACK MenuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintMenu(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills it all
    case MN_GETHMENU:
      return tracking && tracking->window == window ? reinterpret_cast<LRESULT>(tracking->handle)
                                                    : 0;
    case WM_CANCELMODE:
      // The menu goes at once, even while what cancelled it (a message box
      // another window opened) keeps its loop from returning for a while.
      if (tracking && tracking->window == window) {
        tracking->done = true;
        tracking->chosen = 0;
        DefWindowProcA(window, message, wParam, lParam);
        DestroyWindow(window);
        return 0;
      }
      return DefWindowProcA(window, message, wParam, lParam);
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool RegisterMenuClass() {
  MenuTable& table = Table();
  if (!table.classRegistered) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = MenuWindowProc;
    wc.lpszClassName = MENU_CLASS;
    table.classRegistered = RegisterClassA(&wc) != 0;
  }
  return table.classRegistered;
}

// The size of the menu window for its items in the menu font.
SIZE MeasureMenu(const Menu& menu, HFONT font, int* itemHeight) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  int widest = 0;
  int tallest = 0;
  for (const MenuItem& item : menu.items) {
    if (IsSeparator(item)) {
      continue;
    }
    RECT r = {0, 0, 0, 0};
    DrawTextA(dc, item.text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
    widest = r.right > widest ? r.right : widest;
    tallest = r.bottom > tallest ? r.bottom : tallest;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  *itemHeight = tallest + 4 > MENU_ITEM_HEIGHT ? tallest + 4 : MENU_ITEM_HEIGHT;
  int height = 2 * MENU_BORDER;
  for (const MenuItem& item : menu.items) {
    height += IsSeparator(item) ? MENU_SEPARATOR_HEIGHT : *itemHeight;
  }
  return SIZE{2 * MENU_BORDER + MENU_TEXT_LEFT + widest + MENU_TEXT_RIGHT, height};
}

// Runs the menu's loop; the chosen item's id, or 0.
UINT_PTR RunMenu(Tracking* t, HWND owner) {
  HWND focus = GetFocus();
  SetCapture(t->window);
  while (!t->done) {
    MSG msg;
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) {
        PostQuitMessage(static_cast<int>(msg.wParam));  // for the program's own loop
      }
      break;
    }
    if (!IsWindow(t->window) || !IsWindow(owner)) {
      break;
    }
    Menu* menu = MenuFromHandle(t->handle);
    if (!menu) {
      break;  // destroyed while open
    }
    if (IsKeyboardMessage(msg.message)) {
      OnMenuKey(t, *menu, msg);
    } else if (IsMouseMessage(msg.message)) {
      OnMenuMouse(t, *menu, msg);
    } else {
      DispatchMessageA(&msg);
    }
    if (GetFocus() != focus) {
      t->done = true;  // the program lost the focus, or a window took it
    }
  }
  if (IsWindow(t->window) && GetCapture() == t->window) {
    ReleaseCapture();
  }
  return t->done ? t->chosen : 0;
}

}  // namespace

HMENU CreatePopupMenu() {
  MenuTable& table = Table();
  uintptr_t handle = table.next++;
  table.menus[handle] = std::make_unique<Menu>();
  return reinterpret_cast<HMENU>(handle);
}

BOOL DestroyMenu(HMENU hMenu) {
  return Table().menus.erase(reinterpret_cast<uintptr_t>(hMenu)) > 0 ? TRUE : FALSE;
}

BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  Menu* menu = MenuFromHandle(hMenu);
  if (!menu || (!(uFlags & MF_SEPARATOR) && !lpNewItem)) {
    return FALSE;
  }
  MenuItem item;
  item.flags = uFlags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR);
  item.id = uIDNewItem;
  if (!(uFlags & MF_SEPARATOR)) {
    item.text = lpNewItem;
  }
  menu->items.push_back(std::move(item));
  return TRUE;
}

int GetMenuItemCount(HMENU hMenu) {
  Menu* menu = MenuFromHandle(hMenu);
  return menu ? static_cast<int>(menu->items.size()) : -1;
}

namespace {

MenuItem* FindItem(HMENU hMenu, UINT which, UINT flags) {
  Menu* menu = MenuFromHandle(hMenu);
  if (!menu) {
    return nullptr;
  }
  if (flags & MF_BYPOSITION) {
    return which < menu->items.size() ? &menu->items[which] : nullptr;
  }
  for (MenuItem& item : menu->items) {
    if (!IsSeparator(item) && item.id == which) {
      return &item;
    }
  }
  return nullptr;
}

}  // namespace

UINT GetMenuItemID(HMENU hMenu, int nPos) {
  MenuItem* item = nPos >= 0 ? FindItem(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION) : nullptr;
  return item ? static_cast<UINT>(item->id) : static_cast<UINT>(-1);
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
  MenuItem* item = FindItem(hMenu, uId, uFlags);
  return item ? item->flags : static_cast<UINT>(-1);
}

int GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags) {
  MenuItem* item = FindItem(hMenu, uIDItem, flags);
  if (!item) {
    return 0;
  }
  int length = static_cast<int>(item->text.size());
  if (!lpString || cchMax <= 0) {
    return length;
  }
  int count = length < cchMax - 1 ? length : cchMax - 1;
  item->text.copy(lpString, static_cast<size_t>(count));
  lpString[count] = '\0';
  return count;
}

UINT EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  MenuItem* item = FindItem(hMenu, uIDEnableItem, uEnable);
  if (!item) {
    return static_cast<UINT>(-1);
  }
  UINT previous = item->flags & (MF_GRAYED | MF_DISABLED);
  item->flags = (item->flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) |
                (uEnable & (MF_GRAYED | MF_DISABLED));
  if (tracking && tracking->handle == hMenu) {
    InvalidateRect(tracking->window, nullptr, FALSE);
  }
  return previous;
}

BOOL EndMenu() {
  if (tracking) {
    tracking->done = true;
    tracking->chosen = 0;
  }
  return TRUE;
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*) {
  Menu* menu = MenuFromHandle(hMenu);
  if (!menu || menu->items.empty() || tracking || !IsWindow(hWnd) || !RegisterMenuClass()) {
    return FALSE;
  }
  HWND owner = GetTopLevelWindow(hWnd);
  Tracking t = {};
  t.handle = hMenu;
  t.flags = uFlags;
  t.hot = -1;
  t.font = CreateFontA(MENU_FONT_HEIGHT, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
  SIZE size = MeasureMenu(*menu, t.font, &t.itemHeight);
  // Kept on the screen: a menu that would run off an edge opens the other way.
  if (x + size.cx > SCREEN_WIDTH) {
    x = x - size.cx >= 0 ? x - size.cx : 0;
  }
  if (y + size.cy > SCREEN_HEIGHT) {
    y = y - size.cy >= 0 ? y - size.cy : 0;
  }
  t.window = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, MENU_CLASS, "", WS_POPUP, x, y,
                             size.cx, size.cy, owner, nullptr, nullptr, nullptr);
  if (!t.window) {
    DeleteObject(t.font);
    return FALSE;
  }
  tracking = &t;
  ShowWindow(t.window, SW_SHOWNOACTIVATE);
  UINT_PTR chosen = RunMenu(&t, owner);
  tracking = nullptr;
  if (IsWindow(t.window)) {
    DestroyWindow(t.window);
  }
  DeleteObject(t.font);
  if (uFlags & TPM_RETURNCMD) {
    return static_cast<BOOL>(chosen);
  }
  if (chosen != 0) {
    PostMessageA(hWnd, WM_COMMAND, chosen, 0);
  }
  return TRUE;
}
