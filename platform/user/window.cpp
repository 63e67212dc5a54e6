// Windows: the class table, the handle table, creation and destruction,
// window longs, text and visibility. Geometry is in window_geometry.cpp,
// focus, activation, capture and key state in focus.cpp, DefWindowProcA in
// def_window_proc.cpp, system metrics and the beep in system.cpp.
//
// Limits: MAX_WINDOWS live windows; child windows keep to +-WINDOW_COORD_LIMIT
// pixels; top-level windows have no non-client area (the host draws caption
// and frame), and z-order is creation order (SetWindowPos ignores z-order).
// Depends on window_private.h and, lazily, on the standard classes of
// controls/controls.h.
#include <algorithm>
#include <cstring>
#include <deque>

#include "api/gdi.h"
#include "api/shell.h"
#include "controls/controls.h"
#include "gdi/cp1251.h"
#include "window_private.h"

namespace {

// As many windows as Windows gives a process by default.
constexpr int MAX_WINDOWS = 10000;

// Extra bytes a class may ask for per window.
constexpr int MAX_WINDOW_EXTRA = 1024;

// Atoms of registered classes start here, as Windows' string atoms do.
constexpr ATOM FIRST_CLASS_ATOM = 0xC000;

// Size given to a top-level window created with CW_USEDEFAULT.
constexpr int DEFAULT_WINDOW_WIDTH = 640;
// Top-level windows only; a child created with CW_USEDEFAULT gets a zero size instead. A caller
// that passes CW_USEDEFAULT as the width also has its height replaced, whatever it gave.
constexpr int DEFAULT_WINDOW_HEIGHT = 480;

// A handle packs a slot index in its low 16 bits and a generation in the bits above. Slot 3 in
// generation 2 gives 0x20003. Generations stay within 1..0x7FFF, so bit 31 of a valid handle is
// always clear.
constexpr uint32_t SLOT_MASK = 0xFFFF;
constexpr uint32_t GENERATION_LIMIT = 0x7FFF;

// slots and generations are indexed by slot number and always grow together. freeSlots holds freed
// slots, and the most recently freed one is reused first. Windows point at their WindowClass, so
// those records must stay put as classes are added. topLevels is in creation order, and
// DestroyWindow walks it backwards to find the newest owned window.
struct CoreRecord {
  std::vector<Window*> slots{nullptr};  // slot 0 is never used
  std::vector<uint16_t> generations{0};
  std::vector<uint32_t> freeSlots;
  std::deque<WindowClass> classes;  // a deque keeps records in place as it grows
  std::vector<Window*> topLevels;
  int liveWindows = 0;
  bool standardClassesRegistered = false;
};

CoreRecord core;

// Only ASCII letters are folded to upper case. Bytes above 0x7F, such as code page 1251 letters,
// must match exactly, so two class names that differ only in Cyrillic case are different classes.
bool EqualNoCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) {
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') {
      x = static_cast<unsigned char>(x - 'a' + 'A');
    }
    if (y >= 'a' && y <= 'z') {
      y = static_cast<unsigned char>(y - 'a' + 'A');
    }
    if (x != y) {
      return false;
    }
  }
  return true;
}

// An integer resource value is looked up by atom, anything else by name without regard to ASCII
// case. Both searches are linear over every registered class, and classes are never removed.
const WindowClass* FindClass(LPCSTR name) {
  if (name == nullptr) {
    return nullptr;
  }
  if (IS_INTRESOURCE(name)) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    for (const WindowClass& c : core.classes) {
      if (c.atom == atom) {
        return &c;
      }
    }
    return nullptr;
  }
  for (const WindowClass& c : core.classes) {
    if (EqualNoCase(c.name, name)) {
      return &c;
    }
  }
  return nullptr;
}

HWND AllocateHandle(Window* w) {
  uint32_t slot;
  if (!core.freeSlots.empty()) {
    slot = core.freeSlots.back();
    core.freeSlots.pop_back();
  } else {
    slot = static_cast<uint32_t>(core.slots.size());
    core.slots.push_back(nullptr);
    core.generations.push_back(0);
  }
  // The slot's generation advances on each reuse and wraps from 0x7FFF back to 1, never reaching
  // 0. A fresh slot at generation 0 yields 1. A stale handle is therefore rejected unless its slot
  // has been reused exactly 0x7FFF times since.
  uint16_t generation = static_cast<uint16_t>(core.generations[slot] % GENERATION_LIMIT + 1);
  core.generations[slot] = generation;
  core.slots[slot] = w;
  uintptr_t value = (uintptr_t{generation} << 16) | slot;
  return reinterpret_cast<HWND>(value);
}

// The generation is left as it was, so until the slot is reused a stale handle finds a null slot.
// After reuse, the stale handle's generation no longer matches.
void FreeHandle(HWND handle) {
  uint32_t slot = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle) & SLOT_MASK);
  core.slots[slot] = nullptr;
  core.freeSlots.push_back(slot);
}

void RemoveFrom(std::vector<Window*>& list, Window* w) {
  auto it = std::find(list.begin(), list.end(), w);
  if (it != list.end()) {
    list.erase(it);
  }
}

// The flag is set on the whole subtree before any WM_DESTROY is sent. While those handlers run,
// IsReallyVisible reports these windows hidden. ShowWindow, DestroyWindow and CreateWindowExA (as
// a parent) then treat them as already going.
void MarkDestroying(Window* w) {
  w->destroying = true;
  for (Window* child : w->children) {
    MarkDestroying(child);
  }
}

// WM_DESTROY goes to the window first and then to its children, as on Windows.
void SendDestroyMessages(HWND hwnd) {
  // Each step looks the handle up again, because the window's own handler may already have
  // destroyed it. The children's handles are copied first, since handlers can add or remove
  // children while the list is walked.
  Window* w = WindowFromHandle(hwnd);
  if (w == nullptr) {
    return;
  }
  if (w->created) {
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
  }
  w = WindowFromHandle(hwnd);
  if (w == nullptr) {
    return;
  }
  std::vector<HWND> children;
  for (Window* child : w->children) {
    children.push_back(child->handle);
  }
  for (HWND child : children) {
    SendDestroyMessages(child);
  }
}

// WM_NCDESTROY goes to the children before their parent; then the record goes.
void FreeWindowTree(HWND hwnd) {
  // Children are freed before the parent gets WM_NCDESTROY, the reverse of SendDestroyMessages.
  // Each lookup is repeated after anything that can send messages.
  Window* w = WindowFromHandle(hwnd);
  if (w == nullptr) {
    return;
  }
  std::vector<HWND> children;
  for (Window* child : w->children) {
    children.push_back(child->handle);
  }
  for (HWND child : children) {
    FreeWindowTree(child);
  }
  w = WindowFromHandle(hwnd);
  if (w == nullptr) {
    return;
  }
  if (w->created) {
    SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
  }
  w = WindowFromHandle(hwnd);
  if (w == nullptr) {
    return;
  }
  // Whatever a WM_NCDESTROY handler created under the window goes too.
  while (!w->children.empty()) {
    // FreeWindowTree removes the child from this list, so the loop ends once every child is gone,
    // including ones created during WM_NCDESTROY.
    FreeWindowTree(w->children.back()->handle);
  }
  // Queued messages, timers, hot keys and focus references are cleared before the record is
  // deleted, so none of them is left holding the freed pointer or its handle.
  DropMessagesFor(hwnd);
  DropTimersAndHotKeysFor(hwnd);
  ForgetFocusOf(w);
  if (w->parent != nullptr) {
    RemoveFrom(w->parent->children, w);
  } else {
    RemoveFrom(core.topLevels, w);
    // Owned windows that survived DestroyWindow's owner pass lose their owner here rather than
    // keep a pointer to the freed record.
    for (Window* other : core.topLevels) {
      if (other->owner == w) {
        other->owner = nullptr;
      }
    }
    DestroyWindowSurface(w);
    if (w->hostWindow != nullptr) {
      TheHost()->destroyWindow(w->hostWindow);
    }
  }
  FreeHandle(hwnd);
  --core.liveWindows;
  delete w;
}

// The flag is set before the call, so registration runs at most once. ResetWindowCore does not
// clear it, so the classes persist across resets.
void EnsureStandardClasses() {
  if (!core.standardClassesRegistered) {
    core.standardClassesRegistered = true;
    RegisterStandardClasses();
  }
}

// The window long at a non-negative index: the class's extra bytes.
bool ExtraBytes(Window* w, int index, size_t size, unsigned char** out) {
  // index plus size must fit inside the class's extra bytes. With cbWndExtra 8, a 4-byte long at
  // index 4 fits (4+4=8), while index 6 fails and the caller returns 0. Negative indexes that
  // reach here also fail.
  if (index < 0 || static_cast<size_t>(index) + size > w->extra.size()) {
    return false;
  }
  *out = w->extra.data() + index;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared with the rest of the core.

Window* WindowFromHandle(HWND handle) {
  // Zero and any value with bit 31 or higher set are rejected before decoding; a pointer-sized -1
  // is one such value. Slot 0 is never handed out, so a value whose low 16 bits are zero is
  // rejected too.
  uintptr_t value = reinterpret_cast<uintptr_t>(handle);
  if (value == 0 || (value >> 31) != 0) {
    return nullptr;
  }
  uint32_t slot = static_cast<uint32_t>(value & SLOT_MASK);
  uint32_t generation = static_cast<uint32_t>(value >> 16);
  if (slot == 0 || slot >= core.slots.size() || core.generations[slot] != generation) {
    return nullptr;
  }
  return core.slots[slot];
}

bool IsTopLevel(const Window* w) {
  return w->parent == nullptr;
}

Window* TopLevelOf(Window* w) {
  while (w->parent != nullptr) {
    w = w->parent;
  }
  return w;
}

bool IsSelfOrAncestor(const Window* ancestor, const Window* w) {
  for (; w != nullptr; w = w->parent) {
    if (w == ancestor) {
      return true;
    }
  }
  return false;
}

// A window counts as visible only if it and every ancestor carry WS_VISIBLE and none is being
// destroyed.
bool IsReallyVisible(const Window* w) {
  for (; w != nullptr; w = w->parent) {
    if ((w->style & WS_VISIBLE) == 0 || w->destroying) {
      return false;
    }
  }
  return true;
}

const std::vector<Window*>& TopLevelWindows() {
  return core.topLevels;
}

// ---------------------------------------------------------------------------
// The core's own entry points.

void ResetWindowCore() {
  // The newest top-level window is destroyed each round. If it still exists afterwards, created is
  // cleared so FreeWindowTree frees it without sending it WM_NCDESTROY. This guarantees the loop
  // empties topLevels.
  while (!core.topLevels.empty()) {
    HWND last = core.topLevels.back()->handle;
    DestroyWindow(last);
    Window* w = WindowFromHandle(last);
    if (w != nullptr) {
      // A window that refuses to go (its WM_DESTROY handler recreated it) is
      // freed without further messages.
      w->created = false;
      FreeWindowTree(last);
    }
  }
  ResetMessageQueue();
  ResetTimersAndHotKeys();
  ResetFocusState();
  ResetPaintState();
  ResetClipboard();
}

int LiveWindowCount() {
  return core.liveWindows;
}

HWND GetTopLevelWindow(HWND window) {
  Window* w = WindowFromHandle(window);
  return w != nullptr ? TopLevelOf(w)->handle : nullptr;
}

// ---------------------------------------------------------------------------
// USER32: classes and windows.

ATOM RegisterClassA(const WNDCLASSA* wc) {
  // The class name must be a non-empty string, not an atom, and not already registered in any
  // case. The extra bytes must lie within 0..MAX_WINDOW_EXTRA.
  if (wc == nullptr || wc->lpfnWndProc == nullptr || wc->lpszClassName == nullptr ||
      IS_INTRESOURCE(wc->lpszClassName) || wc->lpszClassName[0] == '\0' || wc->cbWndExtra < 0 ||
      wc->cbWndExtra > MAX_WINDOW_EXTRA || FindClass(wc->lpszClassName) != nullptr) {
    return 0;
  }
  WindowClass c;
  c.name = wc->lpszClassName;
  // Atoms follow registration order: the third class registered gets 0xC002. Classes are never
  // removed, so atoms never repeat.
  c.atom = static_cast<ATOM>(FIRST_CLASS_ATOM + core.classes.size());
  c.style = wc->style;
  c.proc = wc->lpfnWndProc;
  c.windowExtra = wc->cbWndExtra;
  c.instance = wc->hInstance;
  c.background = wc->hbrBackground;
  core.classes.push_back(c);
  return c.atom;
}

HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X,
                     int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                     HINSTANCE hInstance, LPVOID lpParam) {
  EnsureStandardClasses();
  const WindowClass* windowClass = FindClass(lpClassName);
  // The standard classes are registered before the lookup, so their names resolve on the first
  // CreateWindowExA.
  if (windowClass == nullptr || core.liveWindows >= MAX_WINDOWS) {
    return nullptr;
  }
  Window* parent = nullptr;
  Window* owner = nullptr;
  if (hWndParent != nullptr) {
    Window* given = WindowFromHandle(hWndParent);
    if (given == nullptr || given->destroying) {
      return nullptr;
    }
    // With WS_CHILD the given window becomes the parent. Without it, the given window only owns
    // the new one, and ownership is moved up to that window's top-level window.
    if ((dwStyle & WS_CHILD) != 0) {
      parent = given;
    } else {
      owner = TopLevelOf(given);
    }
  } else if ((dwStyle & WS_CHILD) != 0) {
    return nullptr;  // a child window needs a parent
  }

  if (parent == nullptr) {
    if (nWidth == CW_USEDEFAULT) {
      nWidth = DEFAULT_WINDOW_WIDTH;
      nHeight = DEFAULT_WINDOW_HEIGHT;
    }
    if (X == CW_USEDEFAULT) {
      X = 0;
      Y = 0;
    }
    nWidth = std::clamp(nWidth, 0, MAX_CLIENT_SIZE);
    nHeight = std::clamp(nHeight, 0, MAX_CLIENT_SIZE);
  } else {
    if (nWidth == CW_USEDEFAULT) {
      nWidth = 0;
      nHeight = 0;
    }
    if (X == CW_USEDEFAULT) {
      X = 0;
      Y = 0;
    }
    nWidth = std::clamp(nWidth, 0, WINDOW_COORD_LIMIT);
    nHeight = std::clamp(nHeight, 0, WINDOW_COORD_LIMIT);
  }
  // Positions are clamped after the size defaults, so CW_USEDEFAULT becomes 0 before any clamping.
  X = std::clamp(X, -WINDOW_COORD_LIMIT, WINDOW_COORD_LIMIT);
  Y = std::clamp(Y, -WINDOW_COORD_LIMIT, WINDOW_COORD_LIMIT);

  Window* w = new Window{};
  w->windowClass = windowClass;
  w->proc = windowClass->proc;
  w->parent = parent;
  w->owner = owner;
  // The window starts hidden; WS_VISIBLE is applied by ShowWindow below.
  w->style = dwStyle & ~static_cast<DWORD>(WS_VISIBLE);
  w->exStyle = dwExStyle;
  // hMenu serves as the control identifier only for child windows; a top-level window keeps id 0.
  w->id = parent != nullptr ? reinterpret_cast<LONG_PTR>(hMenu) : 0;
  w->instance = hInstance;
  w->rect = RECT{X, Y, X + nWidth, Y + nHeight};
  w->extra.assign(static_cast<size_t>(windowClass->windowExtra), 0);
  w->minClientWidth = 0;
  w->minClientHeight = 0;
  w->maxClientWidth = MAX_CLIENT_SIZE;
  w->maxClientHeight = MAX_CLIENT_SIZE;
  // The handle is allocated before the host window is made, so the failure path can release
  // everything through FreeWindowTree.
  w->handle = AllocateHandle(w);
  ++core.liveWindows;
  HWND hwnd = w->handle;

  if (parent != nullptr) {
    parent->children.push_back(w);
  } else {
    core.topLevels.push_back(w);
    std::string title;
    if (lpWindowName != nullptr && !IS_INTRESOURCE(lpWindowName)) {
      title = Cp1251ToUtf8(lpWindowName);
    }
    // An owned tool window with no caption is a popup menu: the host puts it
    // where it is asked, relative to the owner, and leaves the keyboard alone.
    const Host* host = TheHost();
    // The popup is placed by its offset from the owner's rectangle. An owner at (100,50) and a
    // popup asked for at (130,70) go to the host as (30,20).
    bool popup = (dwStyle & WS_POPUP) != 0 && (dwStyle & WS_CAPTION) == 0 &&
                 (dwExStyle & WS_EX_TOOLWINDOW) != 0 && owner != nullptr &&
                 host->createPopupWindow != nullptr;
    w->hostWindow =
        popup ? host->createPopupWindow(owner->hostWindow, X - owner->rect.left,
                                        Y - owner->rect.top, nWidth, nHeight)
              : host->createWindow(title.c_str(), nWidth, nHeight, (dwStyle & WS_THICKFRAME) != 0,
                                   owner != nullptr ? owner->hostWindow : nullptr);
    // created is still false here, so this cleanup sends no WM_NCDESTROY.
    if (w->hostWindow == nullptr || !CreateWindowSurface(w, nWidth, nHeight)) {
      FreeWindowTree(hwnd);
      return nullptr;
    }
    QueryMinMax(hwnd);
  }

  CREATESTRUCTA cs = {};
  cs.lpCreateParams = lpParam;
  cs.hInstance = hInstance;
  cs.hMenu = hMenu;
  cs.hwndParent = hWndParent;
  cs.cy = nHeight;
  cs.cx = nWidth;
  cs.y = Y;
  cs.x = X;
  cs.style = static_cast<LONG>(dwStyle);
  cs.lpszName = lpWindowName;
  cs.lpszClass = lpClassName;
  cs.dwExStyle = dwExStyle;

  w = WindowFromHandle(hwnd);
  if (w == nullptr) {
    return nullptr;
  }
  // Set before WM_NCCREATE, so any destruction from here on sends WM_DESTROY and WM_NCDESTROY to
  // the window.
  w->created = true;
  // A FALSE reply to WM_NCCREATE frees the window directly, with WM_NCDESTROY but no WM_DESTROY. A
  // -1 reply to WM_CREATE goes through DestroyWindow and gets both.
  if (SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == FALSE) {
    FreeWindowTree(hwnd);
    return nullptr;
  }
  if (WindowFromHandle(hwnd) == nullptr) {
    return nullptr;
  }
  if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  w = WindowFromHandle(hwnd);
  if (w == nullptr) {
    return nullptr;
  }
  // WM_SIZE precedes WM_MOVE, and both arrive before the window is shown.
  SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, ClientSizeParam(w));
  w = WindowFromHandle(hwnd);
  if (w == nullptr) {
    return nullptr;
  }
  SendMessageA(hwnd, WM_MOVE, 0, MovePosition(w));
  if (WindowFromHandle(hwnd) == nullptr) {
    return nullptr;
  }
  // WS_VISIBLE was stripped at creation, so ShowWindow sees a change and sends WM_SHOWWINDOW and
  // the activation that follows it.
  if ((dwStyle & WS_VISIBLE) != 0) {
    ShowWindow(hwnd, SW_SHOW);
  }
  return WindowFromHandle(hwnd) != nullptr ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hWnd) {
  Window* w = WindowFromHandle(hWnd);
  if (w == nullptr) {
    return FALSE;
  }
  // This also returns TRUE for a handle whose destruction is already under way, so re-entrant
  // calls from destroy handlers do nothing.
  if (w->destroying) {
    return TRUE;  // already on its way
  }
  // Owned windows (message boxes, dialogs) go before their owner.
  if (IsTopLevel(w)) {
    for (;;) {
      HWND owned = nullptr;
      // The newest owned window goes first. A window that survives its DestroyWindow and is not
      // being destroyed loses its owner, so it is not found again and the loop terminates.
      for (auto it = core.topLevels.rbegin(); it != core.topLevels.rend(); ++it) {
        if ((*it)->owner == w && !(*it)->destroying) {
          owned = (*it)->handle;
          break;
        }
      }
      if (owned == nullptr) {
        break;
      }
      DestroyWindow(owned);
      Window* stubborn = WindowFromHandle(owned);
      if (stubborn != nullptr && !stubborn->destroying) {
        stubborn->owner = nullptr;
      }
    }
    w = WindowFromHandle(hWnd);
    if (w == nullptr || w->destroying) {
      return TRUE;
    }
  }
  // The parent is invalidated while the window still counts as visible; after MarkDestroying,
  // IsReallyVisible would report it hidden.
  if (w->parent != nullptr && IsReallyVisible(w)) {
    InvalidateParentArea(w->parent, w->rect);
  }
  // The focus leaves the subtree before any WM_DESTROY, and that change can send messages, so the
  // window is looked up again afterwards.
  if (FocusWindow() != nullptr && IsSelfOrAncestor(w, FocusWindow())) {
    SetFocus(nullptr);
  }
  w = WindowFromHandle(hWnd);
  if (w == nullptr || w->destroying) {
    return TRUE;
  }
  DropCaptureWithin(w);
  MarkDestroying(w);
  SendDestroyMessages(hWnd);
  FreeWindowTree(hWnd);
  return TRUE;
}

BOOL IsWindow(HWND hWnd) {
  return WindowFromHandle(hWnd) != nullptr ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hWnd) {
  Window* w = WindowFromHandle(hWnd);
  return w != nullptr && IsReallyVisible(w) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd) {
  Window* w = WindowFromHandle(hWnd);
  return w != nullptr && (w->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  Window* w = WindowFromHandle(hWnd);
  if (w == nullptr) {
    return FALSE;
  }
  // The return value is the previous disabled state, not the new one. Enabling a window that is
  // already enabled returns FALSE and sends no WM_ENABLE.
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0 ? TRUE : FALSE;
  if ((bEnable != FALSE) == (wasDisabled == FALSE)) {
    return wasDisabled;
  }
  if (bEnable) {
    w->style &= ~static_cast<DWORD>(WS_DISABLED);
  } else {
    w->style |= WS_DISABLED;
    DropCaptureWithin(w);
    // A disabled window cannot keep the keyboard.
    if (FocusWindow() == w) {
      SetFocus(nullptr);
    }
  }
  SendMessageA(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  Window* w = WindowFromHandle(hWnd);
  if (w == nullptr || w->destroying) {
    return FALSE;
  }
  // Any command other than SW_HIDE shows the window. The return value is the visibility before the
  // call, and a call that changes nothing sends no message.
  bool show = nCmdShow != SW_HIDE;
  BOOL wasVisible = (w->style & WS_VISIBLE) != 0 ? TRUE : FALSE;
  if ((wasVisible != FALSE) == show) {
    return wasVisible;
  }
  // WM_SHOWWINDOW goes out before the style bit changes, and the handler may destroy the window,
  // so it is looked up again.
  SendMessageA(hWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  w = WindowFromHandle(hWnd);
  if (w == nullptr || w->destroying) {
    return wasVisible;
  }
  if (show) {
    w->style |= WS_VISIBLE;
    if (IsTopLevel(w)) {
      QueryMinMax(hWnd);
      w = WindowFromHandle(hWnd);
      if (w == nullptr) {
        return wasVisible;
      }
      InvalidateWindowRect(w, nullptr, true, true);
      MarkSurfaceDirty(w);
      // A shown top-level window is activated unless SW_SHOWNOACTIVATE was given or the keyboard
      // focus is already inside it.
      if (nCmdShow != SW_SHOWNOACTIVATE &&
          (FocusWindow() == nullptr || !IsSelfOrAncestor(w, FocusWindow()))) {
        ActivateTopLevel(w, true);
      }
    } else {
      InvalidateWindowRect(w, nullptr, true, true);
    }
  } else {
    // The parent area is invalidated before WS_VISIBLE is cleared, because IsReallyVisible would
    // be false after that.
    if (w->parent != nullptr && IsReallyVisible(w)) {
      InvalidateParentArea(w->parent, w->rect);
    }
    w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    DropCaptureWithin(w);
  }
  return wasVisible;
}

HWND GetParent(HWND hWnd) {
  Window* w = WindowFromHandle(hWnd);
  if (w == nullptr) {
    return nullptr;
  }
  if (w->parent != nullptr) {
    return w->parent->handle;
  }
  // For a top-level window, the owner is reported in place of the parent.
  return w->owner != nullptr ? w->owner->handle : nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
  Window* w = WindowFromHandle(hWnd);
  return w != nullptr && w->parent != nullptr ? static_cast<int>(w->id) : 0;
}

LRESULT CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (lpPrevWndFunc == nullptr) {
    return 0;
  }
  return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}

LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex) {
  Window* w = WindowFromHandle(hWnd);
  if (w == nullptr) {
    return 0;
  }
  // Negative indexes not listed here fall to the default case, which ExtraBytes rejects with 0.
  switch (nIndex) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: {
      Window* p = w->parent != nullptr ? w->parent : w->owner;
      return p != nullptr ? reinterpret_cast<LONG_PTR>(p->handle) : 0;
    }
    case GWLP_ID:
      return w->id;
    case GWL_STYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA:
      return w->userData;
    default: {
      unsigned char* bytes = nullptr;
      if (!ExtraBytes(w, nIndex, sizeof(LONG_PTR), &bytes)) {
        return 0;
      }
      LONG_PTR value;
      std::memcpy(&value, bytes, sizeof value);
      return value;
    }
  }
}

LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  Window* w = WindowFromHandle(hWnd);
  if (w == nullptr) {
    return 0;
  }
  // The previous value is read before the switch, so each branch can return it. Refused and
  // ignored changes return 0 or the unchanged value.
  LONG_PTR old = GetWindowLongPtrA(hWnd, nIndex);
  switch (nIndex) {
    case GWLP_WNDPROC:
      // A null procedure would crash the next message; refuse it.
      if (dwNewLong == 0) {
        return 0;
      }
      w->proc = reinterpret_cast<WNDPROC>(dwNewLong);
      return old;
    case GWLP_HINSTANCE:
      w->instance = reinterpret_cast<HINSTANCE>(dwNewLong);
      return old;
    // For a child window the call changes nothing but still returns the parent's handle.
    case GWLP_HWNDPARENT:
      // Only the owner of a top-level window can change here.
      if (w->parent == nullptr) {
        Window* owner = WindowFromHandle(reinterpret_cast<HWND>(dwNewLong));
        if (owner != nullptr) {
          owner = TopLevelOf(owner);
        }
        // Any window given is raised to its top-level window. A window cannot own itself, and an
        // invalid handle clears the owner.
        w->owner = owner != w ? owner : nullptr;
      }
      return old;
    case GWLP_ID:
      w->id = dwNewLong;
      return old;
    case GWL_STYLE:
      // Only the field changes; no message, repaint or focus change is issued here, unlike
      // ShowWindow and EnableWindow.
      w->style = static_cast<DWORD>(dwNewLong);
      return old;
    case GWL_EXSTYLE:
      w->exStyle = static_cast<DWORD>(dwNewLong);
      return old;
    case GWLP_USERDATA:
      w->userData = dwNewLong;
      return old;
    default: {
      unsigned char* bytes = nullptr;
      if (!ExtraBytes(w, nIndex, sizeof(LONG_PTR), &bytes)) {
        return 0;
      }
      std::memcpy(bytes, &dwNewLong, sizeof dwNewLong);
      return old;
    }
  }
}

LONG GetWindowLongA(HWND hWnd, int nIndex) {
  Window* w = WindowFromHandle(hWnd);
  if (w == nullptr) {
    return 0;
  }
  // Non-negative indexes read only 4 bytes of the extra area, so the index needs just 4 bytes of
  // room, not pointer size.
  if (nIndex >= 0) {
    unsigned char* bytes = nullptr;
    if (!ExtraBytes(w, nIndex, sizeof(LONG), &bytes)) {
      return 0;
    }
    LONG value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }
  // Half a pointer is no procedure: 64-bit Windows refuses this index too.
  if (nIndex == GWL_WNDPROC || nIndex == GWLP_HINSTANCE || nIndex == GWLP_HWNDPARENT) {
    return 0;
  }
  // The remaining negative indexes go through the pointer-sized getter and are truncated to 32
  // bits.
  return static_cast<LONG>(GetWindowLongPtrA(hWnd, nIndex));
}

LONG SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong) {
  Window* w = WindowFromHandle(hWnd);
  if (w == nullptr) {
    return 0;
  }
  if (nIndex >= 0) {
    unsigned char* bytes = nullptr;
    if (!ExtraBytes(w, nIndex, sizeof(LONG), &bytes)) {
      return 0;
    }
    LONG old;
    std::memcpy(&old, bytes, sizeof old);
    std::memcpy(bytes, &dwNewLong, sizeof dwNewLong);
    return old;
  }
  // Storing a procedure or a handle through 32 bits would cut the pointer in
  // half and crash at the next message; refuse, leaving the window as it was.
  if (nIndex == GWL_WNDPROC || nIndex == GWLP_HINSTANCE || nIndex == GWLP_HWNDPARENT) {
    return 0;
  }
  return static_cast<LONG>(SetWindowLongPtrA(hWnd, nIndex, dwNewLong));
}

BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString) {
  if (WindowFromHandle(hWnd) == nullptr) {
    return FALSE;
  }
  // The text is stored by the window procedure's WM_SETTEXT handling, so a class or subclass
  // decides what is kept. A zero reply becomes FALSE.
  return SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) != 0 ? TRUE : FALSE;
}

int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
  if (lpString == nullptr || nMaxCount <= 0) {
    return 0;
  }
  // The buffer is made an empty string first, so an invalid window still leaves a terminated
  // result.
  lpString[0] = '\0';
  if (WindowFromHandle(hWnd) == nullptr) {
    return 0;
  }
  return static_cast<int>(SendMessageA(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                       reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLengthA(HWND hWnd) {
  if (WindowFromHandle(hWnd) == nullptr) {
    return 0;
  }
  return static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

// ---------------------------------------------------------------------------
// The host.

const Host* TheHost() {
  const Host* host = CurrentHost();
  // Falls back to the headless host whenever no host is set, so callers never check for null.
  return host != nullptr ? host : HeadlessHost();
}
