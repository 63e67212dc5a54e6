// The message queue: SendMessageA, PostMessageA, the GetMessageA/PeekMessageA
// loop, TranslateMessageA, DispatchMessageA, and the conversion of host input
// into window messages.
//
// Double clicks follow Windows' rule, not the host's click count: a press is
// a double click only when it is of the same button as the press before, in
// the same window, within SM_CXDOUBLECLK x SM_CYDOUBLECLK of it and within
// GetDoubleClickTime(), and the window's class has CS_DBLCLKS. Any other
// press is an ordinary button-down message, which moves the focus.
//
// A message is taken in Windows' order: posted messages, then WM_QUIT, then
// input, then WM_PAINT for windows with something to paint (parents before
// children), then WM_TIMER for due timers. Paints are merged per window: a
// window's invalid rectangle only grows until it is painted. When no paint is
// left, changed top-level windows are presented to the host. GetMessageA then
// blocks in the host's waitEvent until the next timer is due, so an idle
// program never spins.
//
// Limits: MAX_POSTED_MESSAGES posted and as many input messages, held in
// rings allocated once; PostMessageA fails and input is dropped beyond them.
// Text input becomes one WM_CHAR per CP1251 byte (what the code page lacks
// becomes "?"); keys go to the focus window; the mouse buttons are the left,
// the middle (X11's paste) and the right one. Depends on window_private.h,
// the host and cp1251.h.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gdi/cp1251.h"
#include "window_private.h"

namespace {

// A fixed ring of messages in static storage, so that queueing never
// allocates, not even the first time.
struct MessageRing {
  MSG items[MAX_POSTED_MESSAGES];
  size_t head = 0;
  size_t count = 0;

  bool Push(const MSG& m) {
    if (count == MAX_POSTED_MESSAGES) {
      return false;
    }
    items[(head + count) % MAX_POSTED_MESSAGES] = m;
    ++count;
    return true;
  }
  MSG& At(size_t i) { return items[(head + i) % MAX_POSTED_MESSAGES]; }
  // Keeps the order. Taking the front, the usual case, only moves the head;
  // otherwise the shorter side of the ring closes the gap.
  void RemoveAt(size_t i) {
    if (i < count / 2 || i == 0) {
      for (size_t j = i; j > 0; --j) {
        At(j) = At(j - 1);
      }
      head = (head + 1) % MAX_POSTED_MESSAGES;
    } else {
      for (size_t j = i; j + 1 < count; ++j) {
        At(j) = At(j + 1);
      }
    }
    --count;
  }
  void Clear() {
    head = 0;
    count = 0;
  }
};

struct QueueRecord {
  MessageRing posted;
  MessageRing input;
  bool quit = false;
  int quitCode = 0;
  POINT cursor = {0, 0};  // screen position of the last mouse event
  // The press a next press may pair with as a double click; none right after
  // a double click, so that a third press starts afresh.
  struct {
    HWND window = nullptr;
    int button = 0;
    POINT screen = {0, 0};
    DWORD time = 0;
  } firstClick;
};

QueueRecord queue;

// What a GetMessageA/PeekMessageA filter lets through. The window is kept as
// a handle: what runs while the loop waits may destroy it.
struct Filter {
  HWND hwnd;  // NULL: everything; (HWND)-1: thread messages only
  UINT first;
  UINT last;
};

bool InRange(const Filter& f, UINT message) {
  return (f.first == 0 && f.last == 0) || (message >= f.first && message <= f.last);
}

bool ThreadMessagesOnly(const Filter& f) {
  return f.hwnd == reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
}

bool Matches(const Filter& f, const MSG& m) {
  if (!InRange(f, m.message)) {
    return false;
  }
  if (f.hwnd == nullptr) {
    return true;
  }
  if (ThreadMessagesOnly(f)) {
    return m.hwnd == nullptr;
  }
  Window* w = WindowFromHandle(m.hwnd);
  Window* filter = WindowFromHandle(f.hwnd);
  return w != nullptr && filter != nullptr && IsSelfOrAncestor(filter, w);
}

// Takes the first matching message of a ring. Messages for windows that are
// gone are dropped on the way.
bool TakeFrom(MessageRing& ring, const Filter& f, MSG* out, bool remove) {
  for (size_t i = 0; i < ring.count;) {
    MSG& m = ring.At(i);
    if (m.hwnd != nullptr && WindowFromHandle(m.hwnd) == nullptr) {
      ring.RemoveAt(i);
      continue;
    }
    if (Matches(f, m)) {
      *out = m;
      if (remove) {
        ring.RemoveAt(i);
      }
      return true;
    }
    ++i;
  }
  return false;
}

DWORD Now() {
  return static_cast<DWORD>(TheHost()->nowMs());
}

MSG MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m;
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = Now();
  m.pt = queue.cursor;
  return m;
}

void PushInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  queue.input.Push(MakeMessage(hwnd, message, wParam, lParam));
}

Window* TopLevelForHostWindow(HostWindow* hostWindow) {
  if (hostWindow == nullptr) {
    return nullptr;
  }
  for (Window* w : TopLevelWindows()) {
    if (w->hostWindow == hostWindow && !w->destroying) {
      return w;
    }
  }
  return nullptr;
}

// Keyboard input goes to the focus window when it lies in the window the host
// says has the keyboard, else to that top-level window itself.
HWND KeyboardTarget(Window* top) {
  Window* focus = FocusWindow();
  if (focus != nullptr && (top == nullptr || IsSelfOrAncestor(top, focus))) {
    return focus->handle;
  }
  if (top != nullptr && (top->style & WS_DISABLED) != 0) {
    // A window disabled under a modal box takes no keys: they belong to the
    // box, which holds the focus, as they would on Windows, where the owner
    // cannot be active.
    return focus != nullptr ? focus->handle : nullptr;
  }
  return top != nullptr ? top->handle : nullptr;
}

// The deepest visible, enabled window under a point of w's client area that
// does not call itself transparent (WM_NCHITTEST), or w itself.
HWND HitTest(HWND hwnd, POINT p, POINT screen) {
  Window* w = WindowFromHandle(hwnd);
  if (w == nullptr) {
    return nullptr;
  }
  // Topmost first. WM_NCHITTEST may change the children, so the list is read
  // again after each one.
  for (size_t i = w->children.size(); i-- > 0;) {
    w = WindowFromHandle(hwnd);
    if (w == nullptr) {
      return nullptr;
    }
    if (i >= w->children.size()) {
      continue;
    }
    Window* child = w->children[i];
    HWND childHandle = child->handle;
    if (child->destroying || (child->style & WS_VISIBLE) == 0 ||
        (child->style & WS_DISABLED) != 0) {
      continue;
    }
    const RECT& r = child->rect;
    if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) {
      continue;
    }
    LRESULT hit = SendMessageA(childHandle, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    child = WindowFromHandle(childHandle);
    if (child == nullptr || hit == HTTRANSPARENT) {
      continue;
    }
    RECT client = ClientRectInParent(child);
    return HitTest(childHandle, POINT{p.x - client.left, p.y - client.top}, screen);
  }
  return hwnd;
}

void HandleKey(const HostEvent& e, Window* top, bool down) {
  SetModifierState(e.modifiers);
  unsigned vk = e.virtualKey & 0xFF;
  bool repeat = IsKeyDown(vk);
  SetKeyDown(vk, down);
  if (down && PostHotKey(e.modifiers, vk, repeat)) {
    return;
  }
  HWND target = KeyboardTarget(top);
  if (target == nullptr) {
    return;
  }
  bool system = (e.modifiers & MOD_ALT) != 0 || vk == VK_MENU || vk == VK_F10;
  UINT message;
  LPARAM lParam = 1;
  if (down) {
    message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
    if (repeat) {
      lParam |= LPARAM{1} << 30;
    }
  } else {
    message = system ? WM_SYSKEYUP : WM_KEYUP;
    lParam |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
  }
  PushInput(target, message, vk, lParam);
}

// Decodes UTF-8 without allocating; malformed bytes are skipped.
void HandleText(const HostEvent& e, Window* top) {
  HWND target = KeyboardTarget(top);
  if (target == nullptr) {
    return;
  }
  const unsigned char* s = reinterpret_cast<const unsigned char*>(e.text);
  size_t n = strnlen(e.text, HOST_TEXT_SIZE);
  for (size_t i = 0; i < n;) {
    unsigned char c = s[i];
    char32_t u;
    size_t length;
    if (c < 0x80) {
      u = c;
      length = 1;
    } else if ((c & 0xE0) == 0xC0) {
      u = c & 0x1F;
      length = 2;
    } else if ((c & 0xF0) == 0xE0) {
      u = c & 0x0F;
      length = 3;
    } else if ((c & 0xF8) == 0xF0) {
      u = c & 0x07;
      length = 4;
    } else {
      ++i;
      continue;
    }
    if (i + length > n) {
      break;
    }
    bool good = true;
    for (size_t k = 1; k < length; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) {
        good = false;
        break;
      }
      u = (u << 6) | (s[i + k] & 0x3F);
    }
    if (!good) {
      ++i;
      continue;
    }
    i += length;
    unsigned char byte = '?';
    UnicodeToCp1251(u, &byte);
    PushInput(target, WM_CHAR, byte, 1);
    if (byte == '?' && u > 0xFFFF) {
      PushInput(target, WM_CHAR, byte, 1);  // one "?" per UTF-16 unit, as Windows types it
    }
  }
}

WPARAM MouseKeys() {
  WPARAM keys = 0;
  if (IsKeyDown(VK_LBUTTON)) {
    keys |= MK_LBUTTON;
  }
  if (IsKeyDown(VK_MBUTTON)) {
    keys |= MK_MBUTTON;
  }
  if (IsKeyDown(VK_RBUTTON)) {
    keys |= MK_RBUTTON;
  }
  if (IsKeyDown(VK_SHIFT)) {
    keys |= MK_SHIFT;
  }
  if (IsKeyDown(VK_CONTROL)) {
    keys |= MK_CONTROL;
  }
  return keys;
}

// Whether a press of a button on target at this screen point pairs with the
// press before it. Remembers the press for the next one.
bool IsDoubleClick(Window* target, POINT screen, int button) {
  DWORD now = Now();
  auto& first = queue.firstClick;
  bool pairs = first.window == target->handle && first.button == button &&
               std::abs(screen.x - first.screen.x) * 2 < GetSystemMetrics(SM_CXDOUBLECLK) &&
               std::abs(screen.y - first.screen.y) * 2 < GetSystemMetrics(SM_CYDOUBLECLK) &&
               now - first.time < GetDoubleClickTime() &&
               (target->windowClass->style & CS_DBLCLKS) != 0;
  first.window = pairs ? nullptr : target->handle;
  first.button = button;
  first.screen = screen;
  first.time = now;
  return pairs;
}

void HandleMouse(const HostEvent& e, Window* top) {
  SetModifierState(e.modifiers);
  if (e.kind != HOST_EVENT_MOUSE_MOVE && (e.button < 1 || e.button > 3)) {
    return;
  }
  // The messages and key of each host button: 1 left, 2 middle, 3 right.
  struct ButtonMessages {
    unsigned virtualKey;
    UINT down;
    UINT up;
    UINT doubleClick;  // 0: never
  };
  static const ButtonMessages BUTTONS[] = {
      {VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
      {VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, 0},
      {VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
  };
  const ButtonMessages& button = BUTTONS[e.kind == HOST_EVENT_MOUSE_MOVE ? 0 : e.button - 1];
  if (e.kind == HOST_EVENT_MOUSE_DOWN) {
    SetKeyDown(button.virtualKey, true);
  } else if (e.kind == HOST_EVENT_MOUSE_UP) {
    SetKeyDown(button.virtualKey, false);
  }
  if (top == nullptr) {
    return;
  }
  POINT screen{top->rect.left + e.x, top->rect.top + e.y};
  queue.cursor = screen;
  HWND target = nullptr;
  Window* capture = CaptureWindow();
  if (capture != nullptr) {
    target = capture->handle;
  } else {
    if ((top->style & WS_DISABLED) != 0) {
      // A disabled window takes no mouse input; a press on it brings the
      // modal box over it to the front, as on Windows.
      if (e.kind == HOST_EVENT_MOUSE_DOWN) {
        ActivateTopLevel(top, true);
      }
      return;
    }
    target = HitTest(top->handle, POINT{e.x, e.y}, screen);
  }
  Window* w = WindowFromHandle(target);
  if (w == nullptr) {
    return;
  }
  POINT p = screen;
  ScreenToClient(target, &p);
  UINT message = WM_MOUSEMOVE;
  if (e.kind == HOST_EVENT_MOUSE_DOWN) {
    // The middle button pastes on X11; it never double-clicks.
    bool doubleClick = IsDoubleClick(w, screen, e.button) && button.doubleClick != 0;
    message = doubleClick ? button.doubleClick : button.down;
  } else if (e.kind == HOST_EVENT_MOUSE_UP) {
    message = button.up;
  }
  LPARAM position = MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(p.x)),
                               static_cast<WORD>(static_cast<SHORT>(p.y)));
  // Moves merge, as on Windows: only the newest position of a run is kept.
  if (message == WM_MOUSEMOVE && queue.input.count > 0) {
    MSG& last = queue.input.At(queue.input.count - 1);
    if (last.message == WM_MOUSEMOVE && last.hwnd == target) {
      last.wParam = MouseKeys();
      last.lParam = position;
      last.pt = queue.cursor;
      return;
    }
  }
  PushInput(target, message, MouseKeys(), position);
}

// The window a filter names must live: a loop waiting for the messages of a
// window that is gone would wait forever.
bool FilterValid(const Filter& f) {
  return f.hwnd == nullptr || ThreadMessagesOnly(f) || WindowFromHandle(f.hwnd) != nullptr;
}

// 1 with a message, 0 with none (PeekMessageA), -1 when the filter's window
// is gone (GetMessageA's error).
int FetchMessage(MSG* msg, const Filter& f, bool remove, bool wait) {
  const Host* host = TheHost();
  for (;;) {
    if (!FilterValid(f)) {
      return -1;
    }
    if (TakeFrom(queue.posted, f, msg, remove)) {
      return 1;
    }
    if (queue.quit) {
      *msg = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0);
      if (remove) {
        queue.quit = false;
      }
      return 1;
    }
    if (TakeFrom(queue.input, f, msg, remove)) {
      return 1;
    }
    HostEvent event;
    if (host->waitEvent(&event, 0)) {
      HandleHostEvent(event);
      continue;
    }
    if (InRange(f, WM_PAINT) && !ThreadMessagesOnly(f)) {
      Window* w = NextWindowToPaint(f.hwnd);
      if (w != nullptr) {
        *msg = MakeMessage(w->handle, WM_PAINT, 0, 0);
        return 1;
      }
    }
    PresentDirtyWindows();
    if (InRange(f, WM_TIMER) && TakeDueTimer(f.hwnd, msg, remove)) {
      msg->time = Now();
      msg->pt = queue.cursor;
      return 1;
    }
    if (!wait) {
      return 0;
    }
    uint64_t deadline = InRange(f, WM_TIMER) ? NextTimerDue(f.hwnd) : UINT64_MAX;
    if (host->waitEvent(&event, deadline)) {
      HandleHostEvent(event);
    }
  }
}

Filter MakeFilter(HWND hwnd, UINT first, UINT last) {
  Filter f;
  f.hwnd = hwnd;
  f.first = first;
  f.last = last;
  return f;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared with the rest of the core.

void DropMessagesFor(HWND window) {
  for (MessageRing* ring : {&queue.posted, &queue.input}) {
    for (size_t i = 0; i < ring->count;) {
      if (ring->At(i).hwnd == window) {
        ring->RemoveAt(i);
      } else {
        ++i;
      }
    }
  }
}

void ResetMessageQueue() {
  queue.posted.Clear();
  queue.input.Clear();
  queue.quit = false;
  queue.quitCode = 0;
  queue.cursor = POINT{0, 0};
  queue.firstClick = {};
}

void HandleHostEvent(const HostEvent& e) {
  Window* top = TopLevelForHostWindow(e.window);
  switch (e.kind) {
    case HOST_EVENT_KEY_DOWN:
      HandleKey(e, top, true);
      break;
    case HOST_EVENT_KEY_UP:
      HandleKey(e, top, false);
      break;
    case HOST_EVENT_TEXT:
      HandleText(e, top);
      break;
    case HOST_EVENT_MOUSE_DOWN:
    case HOST_EVENT_MOUSE_UP:
    case HOST_EVENT_MOUSE_MOVE:
      HandleMouse(e, top);
      break;
    case HOST_EVENT_RESIZE:
      if (top != nullptr) {
        ResizeTopLevelFromHost(top, e.x, e.y);
      }
      break;
    case HOST_EVENT_CLOSE:
      // The close box of a disabled window (the owner of a modal dialog)
      // does nothing, as on Windows.
      if (top != nullptr && (top->style & WS_DISABLED) == 0) {
        PushInput(top->handle, WM_CLOSE, 0, 0);
      }
      break;
    case HOST_EVENT_EXPOSE:
      if (top != nullptr) {
        MarkSurfaceDirty(top);
      }
      break;
    case HOST_EVENT_FOCUS:
      if (top != nullptr) {
        ActivateTopLevelFromHost(top, e.x != 0);
        // Leaving the program ends what holds the mouse (a popup menu, a drag).
        if (e.x == 0 && CaptureWindow() != nullptr) {
          PushInput(CaptureWindow()->handle, WM_CANCELMODE, 0, 0);
        }
      }
      break;
    case HOST_EVENT_HOT_KEY:
      PostHotKey(e.modifiers, e.virtualKey & 0xFF, false);
      break;
    case HOST_EVENT_QUIT:
      PostQuitMessage(0);
      break;
    case HOST_EVENT_NONE:
      break;
  }
}

// ---------------------------------------------------------------------------
// USER32: messages.

LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  Window* w = WindowFromHandle(hWnd);
  if (w == nullptr) {
    return 0;
  }
  return w->proc(hWnd, Msg, wParam, lParam);
}

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd != nullptr && WindowFromHandle(hWnd) == nullptr) {
    return FALSE;
  }
  return queue.posted.Push(MakeMessage(hWnd, Msg, wParam, lParam)) ? TRUE : FALSE;
}

void PostQuitMessage(int nExitCode) {
  queue.quit = true;
  queue.quitCode = nExitCode;
}

BOOL GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (lpMsg == nullptr) {
    return -1;  // Windows' error result
  }
  if (FetchMessage(lpMsg, MakeFilter(hWnd, wMsgFilterMin, wMsgFilterMax), true, true) < 0) {
    return -1;
  }
  return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  if (lpMsg == nullptr) {
    return FALSE;
  }
  Filter f = MakeFilter(hWnd, wMsgFilterMin, wMsgFilterMax);
  return FetchMessage(lpMsg, f, (wRemoveMsg & PM_REMOVE) != 0, false) > 0 ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* lpMsg) {
  if (lpMsg == nullptr) {
    return FALSE;
  }
  switch (lpMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return TRUE;
    default:
      return FALSE;
  }
  if (lpMsg->message == WM_SYSKEYDOWN) {
    return TRUE;
  }
  // Printable characters come from the host as text; what is left are the
  // keys whose characters are control codes.
  WPARAM vk = lpMsg->wParam;
  WPARAM ch = 0;
  bool control = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
  if (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) {
    ch = vk;
  } else if (control && vk >= 'A' && vk <= 'Z') {
    ch = vk - 'A' + 1;
  }
  if (ch != 0) {
    PostMessageA(lpMsg->hwnd, WM_CHAR, ch, lpMsg->lParam & 0xFFFF);
  }
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* lpMsg) {
  if (lpMsg == nullptr) {
    return 0;
  }
  if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0) {
    // Only a procedure some SetTimer call gave is called: a WM_TIMER posted by
    // anyone with a made-up lParam must not jump to it.
    TIMERPROC proc = TimerProcFor(lpMsg->hwnd, lpMsg->wParam, lpMsg->lParam);
    if (proc != nullptr) {
      proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, Now());
    }
    return 0;
  }
  Window* w = WindowFromHandle(lpMsg->hwnd);
  if (w == nullptr) {
    return 0;
  }
  if (lpMsg->message != WM_PAINT) {
    return w->proc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
  }
  unsigned paints = w->beginPaintCount;
  LRESULT result = w->proc(lpMsg->hwnd, WM_PAINT, lpMsg->wParam, lpMsg->lParam);
  // A procedure that ignores WM_PAINT would get it again at once, forever;
  // what it did not paint is taken as painted.
  w = WindowFromHandle(lpMsg->hwnd);
  if (w != nullptr && w->beginPaintCount == paints) {
    ValidateRect(lpMsg->hwnd, nullptr);
  }
  return result;
}
