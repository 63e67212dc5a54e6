// Global hot keys through X11 passive grabs. See x11_hot_keys.h.
//
// Grab errors (another client holds the combination) arrive asynchronously,
// so each grab is followed by XSync under a temporary error handler that only
// counts errors of this connection. The handler is process-wide in Xlib; it is
// installed only for the length of the sync and then the previous one (SDL's)
// is put back.
#include "x11_hot_keys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "api/user.h"

namespace {

struct HotKey {
  bool used;
  unsigned modifiers;  // MOD_* bits
  unsigned virtualKey;
  KeyCode keyCode;  // 0 when this keyboard has no key for it
  unsigned mask;    // X modifier mask the grab was made with
};

struct ModifierMasks {
  unsigned alt;
  unsigned win;
  unsigned locks[3];  // CapsLock, NumLock, ScrollLock; 0 when not mapped
};

struct HotKeyState {
  Display* display;
  Window root;
  ModifierMasks masks;
  HotKey keys[MAX_HOT_KEYS];
  int grabErrors;
  XErrorHandler previousHandler;
  Time lastPressTime;
};

HotKeyState state;

struct VirtualKeySym {
  unsigned virtualKey;
  KeySym keySym;
};

// Virtual keys that are not letters, digits or function keys.
constexpr VirtualKeySym KEY_SYMS[] = {
    {VK_BACK, XK_BackSpace}, {VK_TAB, XK_Tab},       {VK_RETURN, XK_Return},
    {0x13, XK_Pause},  // VK_PAUSE
    {VK_ESCAPE, XK_Escape},  {VK_SPACE, XK_space},   {VK_PRIOR, XK_Prior},
    {VK_NEXT, XK_Next},      {VK_END, XK_End},       {VK_HOME, XK_Home},
    {VK_LEFT, XK_Left},      {VK_UP, XK_Up},         {VK_RIGHT, XK_Right},
    {VK_DOWN, XK_Down},      {0x2C, XK_Print},                                // VK_SNAPSHOT
    {VK_INSERT, XK_Insert},  {VK_DELETE, XK_Delete}, {0x6A, XK_KP_Multiply},  // VK_MULTIPLY
    {0x6B, XK_KP_Add},                                                        // VK_ADD
    {0x6D, XK_KP_Subtract},                                                   // VK_SUBTRACT
    {0x6E, XK_KP_Decimal},                                                    // VK_DECIMAL
    {0x6F, XK_KP_Divide},                                                     // VK_DIVIDE
    {0xBA, XK_semicolon},                                                     // VK_OEM_1
    {0xBB, XK_equal},                                                         // VK_OEM_PLUS
    {0xBC, XK_comma},                                                         // VK_OEM_COMMA
    {0xBD, XK_minus},                                                         // VK_OEM_MINUS
    {0xBE, XK_period},                                                        // VK_OEM_PERIOD
    {0xBF, XK_slash},                                                         // VK_OEM_2
    {0xC0, XK_grave},                                                         // VK_OEM_3
    {0xDB, XK_bracketleft},                                                   // VK_OEM_4
    {0xDC, XK_backslash},                                                     // VK_OEM_5
    {0xDD, XK_bracketright},                                                  // VK_OEM_6
    {0xDE, XK_apostrophe},                                                    // VK_OEM_7
};

KeySym KeySymFromVirtualKey(unsigned virtualKey) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') {
    return XK_a + (virtualKey - 'A');
  }
  if (virtualKey >= '0' && virtualKey <= '9') {
    return XK_0 + (virtualKey - '0');
  }
  if (virtualKey >= VK_F1 && virtualKey <= VK_F1 + 23) {
    return XK_F1 + (virtualKey - VK_F1);
  }
  if (virtualKey >= 0x60 && virtualKey <= 0x69) {  // VK_NUMPAD0..9
    return XK_KP_0 + (virtualKey - 0x60);
  }
  for (const VirtualKeySym& pair : KEY_SYMS) {
    if (pair.virtualKey == virtualKey) {
      return pair.keySym;
    }
  }
  return NoSymbol;
}

// Which of Mod1..Mod5 carry Alt, the Windows key, NumLock and ScrollLock
// depends on the keyboard map; read it rather than assume Mod1/Mod4/Mod2.
ModifierMasks ReadModifierMasks(Display* display) {
  ModifierMasks masks = {0, 0, {LockMask, 0, 0}};
  XModifierKeymap* map = XGetModifierMapping(display);
  if (map) {
    for (int modifier = Mod1MapIndex; modifier <= Mod5MapIndex; ++modifier) {
      for (int i = 0; i < map->max_keypermod; ++i) {
        const KeyCode code = map->modifiermap[modifier * map->max_keypermod + i];
        if (code == 0) {
          continue;
        }
        const KeySym sym = XkbKeycodeToKeysym(display, code, 0, 0);
        const unsigned bit = 1u << modifier;
        if (sym == XK_Alt_L || sym == XK_Alt_R || sym == XK_Meta_L || sym == XK_Meta_R) {
          masks.alt |= bit;
        } else if (sym == XK_Super_L || sym == XK_Super_R) {
          masks.win |= bit;
        } else if (sym == XK_Num_Lock) {
          masks.locks[1] = bit;
        } else if (sym == XK_Scroll_Lock) {
          masks.locks[2] = bit;
        }
      }
    }
    XFreeModifiermap(map);
  }
  if (masks.alt == 0) {
    masks.alt = Mod1Mask;
  }
  if (masks.win == 0) {
    masks.win = Mod4Mask;
  }
  // A lock that shares a bit with a real modifier would make that modifier
  // look optional; leave such a lock out.
  for (unsigned& lock : masks.locks) {
    if (lock & (masks.alt | masks.win | ShiftMask | ControlMask)) {
      lock = 0;
    }
  }
  return masks;
}

unsigned MaskFromModifiers(unsigned modifiers) {
  unsigned mask = 0;
  if (modifiers & MOD_ALT) {
    mask |= state.masks.alt;
  }
  if (modifiers & MOD_CONTROL) {
    mask |= ControlMask;
  }
  if (modifiers & MOD_SHIFT) {
    mask |= ShiftMask;
  }
  if (modifiers & MOD_WIN) {
    mask |= state.masks.win;
  }
  return mask;
}

// Every combination of the lock modifiers, the empty one first.
int LockCombinations(unsigned combinations[8]) {
  int count = 0;
  for (unsigned subset = 0; subset < 8; ++subset) {
    unsigned mask = 0;
    bool present = true;
    for (unsigned lock = 0; lock < 3; ++lock) {
      if (subset & (1u << lock)) {
        present = present && state.masks.locks[lock] != 0;
        mask |= state.masks.locks[lock];
      }
    }
    if (present) {
      combinations[count++] = mask;
    }
  }
  return count;
}

int CountGrabError(Display* display, XErrorEvent* error) {
  if (display == state.display) {
    ++state.grabErrors;
    return 0;
  }
  return state.previousHandler ? state.previousHandler(display, error) : 0;
}

void UngrabKey(const HotKey& key) {
  if (key.keyCode == 0) {
    return;
  }
  unsigned locks[8];
  const int lockCount = LockCombinations(locks);
  for (int i = 0; i < lockCount; ++i) {
    XUngrabKey(state.display, key.keyCode, key.mask | locks[i], state.root);
  }
}

// Grabs the key in every lock combination; all or nothing.
HostGrab GrabKey(HotKey* key) {
  key->keyCode = 0;
  const KeySym sym = KeySymFromVirtualKey(key->virtualKey);
  if (sym == NoSymbol) {
    return HOST_GRAB_UNAVAILABLE;
  }
  const KeyCode code = XKeysymToKeycode(state.display, sym);
  if (code == 0) {
    return HOST_GRAB_UNAVAILABLE;
  }
  key->keyCode = code;
  key->mask = MaskFromModifiers(key->modifiers);
  unsigned locks[8];
  const int lockCount = LockCombinations(locks);
  state.grabErrors = 0;
  state.previousHandler = XSetErrorHandler(CountGrabError);
  for (int i = 0; i < lockCount; ++i) {
    XGrabKey(state.display, code, key->mask | locks[i], state.root, False, GrabModeAsync,
             GrabModeAsync);
  }
  XSync(state.display, False);
  XSetErrorHandler(state.previousHandler);
  if (state.grabErrors == 0) {
    return HOST_GRAB_DONE;
  }
  // Some combinations belong to someone else: give back the ones we got.
  state.previousHandler = XSetErrorHandler(CountGrabError);
  UngrabKey(*key);
  XSync(state.display, False);
  XSetErrorHandler(state.previousHandler);
  key->keyCode = 0;
  return HOST_GRAB_TAKEN;
}

// The keyboard map changed: key codes and modifier bits may have moved.
void RenewGrabs() {
  for (HotKey& key : state.keys) {
    if (key.used) {
      UngrabKey(key);
    }
  }
  state.masks = ReadModifierMasks(state.display);
  for (HotKey& key : state.keys) {
    if (key.used) {
      GrabKey(&key);
    }
  }
}

unsigned NormalizeModifiers(unsigned modifiers) {
  return modifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN);
}

HotKey* FindHotKey(unsigned modifiers, unsigned virtualKey) {
  for (HotKey& key : state.keys) {
    if (key.used && key.modifiers == modifiers && key.virtualKey == virtualKey) {
      return &key;
    }
  }
  return nullptr;
}

}  // namespace

bool HotKeysOpen() {
  if (state.display) {
    return true;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    return false;
  }
  state = HotKeyState{};
  state.display = display;
  state.root = DefaultRootWindow(display);
  state.masks = ReadModifierMasks(display);
  return true;
}

void HotKeysClose() {
  if (!state.display) {
    return;
  }
  for (HotKey& key : state.keys) {
    if (key.used) {
      UngrabKey(key);
    }
  }
  XCloseDisplay(state.display);
  state = HotKeyState{};
}

int HotKeysFd() {
  return state.display ? ConnectionNumber(state.display) : -1;
}

const char* HotKeysResources() {
  return state.display ? XResourceManagerString(state.display) : nullptr;
}

HostGrab HotKeysGrab(unsigned modifiers, unsigned virtualKey) {
  modifiers = NormalizeModifiers(modifiers);
  if (!state.display) {
    return HOST_GRAB_UNAVAILABLE;
  }
  if (FindHotKey(modifiers, virtualKey)) {
    return HOST_GRAB_TAKEN;
  }
  for (HotKey& key : state.keys) {
    if (!key.used) {
      key = HotKey{true, modifiers, virtualKey, 0, 0};
      const HostGrab grab = GrabKey(&key);
      if (grab != HOST_GRAB_DONE) {
        key = HotKey{};
      }
      return grab;
    }
  }
  return HOST_GRAB_UNAVAILABLE;
}

void HotKeysRelease(unsigned modifiers, unsigned virtualKey) {
  HotKey* key = state.display ? FindHotKey(NormalizeModifiers(modifiers), virtualKey) : nullptr;
  if (!key) {
    return;
  }
  UngrabKey(*key);
  XFlush(state.display);
  *key = HotKey{};
}

bool HotKeysNextPress(unsigned* modifiers, unsigned* virtualKey) {
  if (!state.display) {
    return false;
  }
  while (XPending(state.display) > 0) {
    XEvent event;
    XNextEvent(state.display, &event);
    if (event.type == MappingNotify) {
      XRefreshKeyboardMapping(&event.xmapping);
      if (event.xmapping.request != MappingPointer) {
        RenewGrabs();
      }
      continue;
    }
    if (event.type != KeyPress) {
      continue;
    }
    const unsigned relevant = ShiftMask | ControlMask | state.masks.alt | state.masks.win;
    const unsigned mask = event.xkey.state & relevant;
    for (const HotKey& key : state.keys) {
      if (key.used && key.keyCode == event.xkey.keycode && key.mask == mask) {
        state.lastPressTime = event.xkey.time;
        *modifiers = key.modifiers;
        *virtualKey = key.virtualKey;
        return true;
      }
    }
  }
  return false;
}

unsigned long HotKeysLastPressTime() {
  return state.lastPressTime;
}
