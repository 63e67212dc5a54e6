// Focus, activation, capture and keyboard state: which window has the
// keyboard, which top-level window is active (and what the desktop is told
// of it), which window holds the mouse, and the key state GetKeyState reads.
//
// Activation follows Windows: a disabled top-level window under a modal box
// hands its activation on to the box, and a window coming to the front ends
// what holds the mouse in the one behind. Depends on window_private.h.
#include <cstring>

#include "window_private.h"

namespace {

struct FocusRecord {
  Window* focus = nullptr;
  Window* capture = nullptr;
  Window* active = nullptr;
  // The host is telling the layer which window the desktop activated: what
  // follows from it is not told back to the host.
  bool activationFromHost = false;
  uint8_t keys[256] = {};  // 0x80: down, 0x01: toggled
};

FocusRecord state;

// Makes top the active window. When the program did it, the desktop is asked
// to bring the window to the front with the keyboard, as Windows does.
void SetActiveTopLevel(Window* top) {
  if (state.active == top) {
    return;
  }
  state.active = top;
  if (!state.activationFromHost && top->hostWindow != nullptr) {
    TheHost()->activateWindow(top->hostWindow);
  }
}

// The window a disabled top-level window hands its activation to, as on
// Windows: the newest enabled, visible window it owns (a modal dialog or a
// message box), or nullptr.
Window* EnabledOwnedPopup(Window* w) {
  const std::vector<Window*>& tops = TopLevelWindows();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* popup = *it;
    if (popup->owner == w && !popup->destroying && (popup->style & WS_VISIBLE) != 0) {
      if ((popup->style & WS_DISABLED) != 0) {
        return EnabledOwnedPopup(popup);  // a box over a dialog over w
      }
      return popup;
    }
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared with the rest of the core.

void SetKeyDown(unsigned virtualKey, bool down) {
  uint8_t& k = state.keys[virtualKey & 0xFF];
  if (down) {
    if ((k & 0x80) == 0) {
      k ^= 0x01;
    }
    k |= 0x80;
  } else {
    k &= static_cast<uint8_t>(~0x80);
  }
}

void SetModifierState(unsigned modifiers) {
  auto set = [](int vk, bool down) {
    if (down) {
      state.keys[vk] |= 0x80;
    } else {
      state.keys[vk] &= static_cast<uint8_t>(~0x80);
    }
  };
  set(VK_SHIFT, (modifiers & MOD_SHIFT) != 0);
  set(VK_CONTROL, (modifiers & MOD_CONTROL) != 0);
  set(VK_MENU, (modifiers & MOD_ALT) != 0);
}

void ResetKeyState() {
  std::memset(state.keys, 0, sizeof state.keys);
}

bool IsKeyDown(unsigned virtualKey) {
  return (state.keys[virtualKey & 0xFF] & 0x80) != 0;
}

void ActivateTopLevel(Window* w, bool active) {
  HWND hwnd = w->handle;
  bool focusInside = state.focus != nullptr && IsSelfOrAncestor(w, state.focus);
  if (active && (w->style & WS_DISABLED) != 0) {
    // The desktop activated a window that is disabled under a modal box: the
    // box takes the activation instead, and the desktop is told so.
    Window* popup = EnabledOwnedPopup(w);
    if (popup != nullptr) {
      bool fromHost = state.activationFromHost;
      state.activationFromHost = false;
      state.active = nullptr;
      ActivateTopLevel(popup, true);
      state.activationFromHost = fromHost;
    }
    return;
  }
  if (active) {
    SetActiveTopLevel(w);
    if (!focusInside) {
      Window* last = WindowFromHandle(w->lastFocus != nullptr ? w->lastFocus->handle : nullptr);
      SetFocus(last != nullptr && IsSelfOrAncestor(w, last) ? last->handle : hwnd);
    }
  } else if (focusInside) {
    w->lastFocus = state.focus;
    SetFocus(nullptr);
  }
}

void ActivateTopLevelFromHost(Window* w, bool active) {
  state.activationFromHost = true;
  ActivateTopLevel(w, active);
  state.activationFromHost = false;
}

void ForgetFocusOf(Window* w) {
  if (state.focus == w) {
    state.focus = nullptr;
  }
  if (state.capture == w) {
    state.capture = nullptr;
  }
  if (state.active == w) {
    state.active = nullptr;
  }
}

void DropCaptureWithin(Window* w) {
  if (state.capture != nullptr && IsSelfOrAncestor(w, state.capture)) {
    state.capture = nullptr;
  }
}

void ResetFocusState() {
  ResetKeyState();
  state.focus = nullptr;
  state.capture = nullptr;
  state.active = nullptr;
}

// ---------------------------------------------------------------------------
// USER32: focus, activation, capture and keyboard state.

HWND GetFocus() {
  return state.focus != nullptr ? state.focus->handle : nullptr;
}

HWND SetFocus(HWND hWnd) {
  HWND old = GetFocus();
  Window* w = nullptr;
  if (hWnd != nullptr) {
    w = WindowFromHandle(hWnd);
    if (w == nullptr || w->destroying) {
      return nullptr;
    }
    if (state.focus == w) {
      return old;
    }
  } else if (old == nullptr) {
    return nullptr;
  }
  // The focus changes before WM_KILLFOCUS, so GetFocus() already names the
  // new window there, as on Windows.
  state.focus = w;
  Window* cancel = nullptr;
  if (w != nullptr) {
    Window* top = TopLevelOf(w);
    top->lastFocus = w;
    // Another window coming to the front ends what holds the mouse in the
    // one behind (a popup menu, a drag), as on Windows.
    if (state.active != top && state.capture != nullptr && TopLevelOf(state.capture) != top) {
      cancel = state.capture;
    }
    SetActiveTopLevel(top);
  }
  if (cancel != nullptr) {
    SendMessageA(cancel->handle, WM_CANCELMODE, 0, 0);
  }
  if (old != nullptr) {
    SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
  }
  if (hWnd != nullptr && state.focus == WindowFromHandle(hWnd) && state.focus != nullptr) {
    SendMessageA(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return old;
}

HWND GetActiveWindow() {
  return state.active != nullptr ? state.active->handle : nullptr;
}

HWND SetCapture(HWND hWnd) {
  HWND old = GetCapture();
  Window* w = WindowFromHandle(hWnd);
  if (w != nullptr && !w->destroying) {
    state.capture = w;
  }
  return old;
}

BOOL ReleaseCapture() {
  state.capture = nullptr;
  return TRUE;
}

HWND GetCapture() {
  return state.capture != nullptr ? state.capture->handle : nullptr;
}

Window* CaptureWindow() {
  return state.capture;
}

Window* FocusWindow() {
  return state.focus;
}

SHORT GetKeyState(int nVirtKey) {
  uint8_t k = state.keys[nVirtKey & 0xFF];
  unsigned value = ((k & 0x80) != 0 ? 0x8000u : 0u) | ((k & 0x01) != 0 ? 1u : 0u);
  return static_cast<SHORT>(value);
}
