// Timers and global hot keys.
//
// A timer is due at a time on the host's clock (virtual on the headless host).
// It fires once per due time: after a tick it moves one interval on, and a
// timer that fell behind skips the ticks it missed instead of queueing a
// backlog. Intervals are clamped to 10 ms .. 0x7FFFFFFF ms, as on Windows.
//
// A hot key is matched two ways: the host grabs it where it can (a key
// pressed in another application arrives as HOST_EVENT_HOT_KEY), and every
// key down the program itself receives is compared with the registrations,
// which covers hosts that cannot grab keys. Limits: MAX_TIMERS timers and
// MAX_HOT_KEYS hot keys. Depends on window_private.h and the host.
#include <algorithm>

#include "window_private.h"

namespace {

constexpr UINT MIN_TIMER_INTERVAL = 10;
constexpr UINT MAX_TIMER_INTERVAL = 0x7FFFFFFF;
constexpr size_t MAX_TIMERS = 10000;
constexpr size_t MAX_HOT_KEYS = 64;

// Identifiers SetTimer picks for timers without a window, like Windows'.
constexpr UINT_PTR FIRST_THREAD_TIMER_ID = 0x7FEF;

constexpr UINT HOT_KEY_MODIFIERS = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT interval;
  uint64_t due;
  TIMERPROC proc;
};

struct HotKey {
  HWND hwnd;
  int id;
  UINT modifiers;  // may include MOD_NOREPEAT
  UINT virtualKey;
  bool grabbed;
};

struct TimerRecord {
  std::vector<Timer> timers;
  std::vector<HotKey> hotKeys;
  UINT_PTR nextThreadTimerId = FIRST_THREAD_TIMER_ID;
};

TimerRecord state;

bool TimerMatches(HWND filter, const Timer& t) {
  if (filter == nullptr) {
    return true;
  }
  if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) {
    return t.hwnd == nullptr;
  }
  Window* f = WindowFromHandle(filter);
  Window* w = WindowFromHandle(t.hwnd);
  return f != nullptr && w != nullptr && IsSelfOrAncestor(f, w);
}

void ReleaseGrab(const HotKey& k) {
  if (!k.grabbed) {
    return;
  }
  // Another registration of the same keys (a second (hwnd, id) pair cannot
  // have them, but stay safe) keeps the grab.
  for (const HotKey& other : state.hotKeys) {
    if (&other != &k && other.grabbed && other.virtualKey == k.virtualKey &&
        (other.modifiers & HOT_KEY_MODIFIERS) == (k.modifiers & HOT_KEY_MODIFIERS)) {
      return;
    }
  }
  TheHost()->releaseHotKey(k.modifiers & HOT_KEY_MODIFIERS, k.virtualKey);
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared with the rest of the core.

void DropTimersAndHotKeysFor(HWND window) {
  auto& timers = state.timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(),
                              [window](const Timer& t) { return t.hwnd == window; }),
               timers.end());
  auto& keys = state.hotKeys;
  for (size_t i = 0; i < keys.size();) {
    if (keys[i].hwnd == window) {
      HotKey gone = keys[i];
      keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(i));
      ReleaseGrab(gone);
    } else {
      ++i;
    }
  }
}

void ResetTimersAndHotKeys() {
  state.timers.clear();
  while (!state.hotKeys.empty()) {
    HotKey gone = state.hotKeys.back();
    state.hotKeys.pop_back();
    ReleaseGrab(gone);
  }
  state.nextThreadTimerId = FIRST_THREAD_TIMER_ID;
}

uint64_t NextTimerDue(HWND filter) {
  uint64_t next = UINT64_MAX;
  for (const Timer& t : state.timers) {
    if (t.due < next && TimerMatches(filter, t)) {
      next = t.due;
    }
  }
  return next;
}

bool TakeDueTimer(HWND filter, MSG* msg, bool remove) {
  uint64_t now = TheHost()->nowMs();
  Timer* first = nullptr;
  for (Timer& t : state.timers) {
    if (t.due <= now && (first == nullptr || t.due < first->due) && TimerMatches(filter, t)) {
      first = &t;
    }
  }
  if (first == nullptr) {
    return false;
  }
  msg->hwnd = first->hwnd;
  msg->message = WM_TIMER;
  msg->wParam = first->id;
  msg->lParam = reinterpret_cast<LPARAM>(first->proc);
  if (remove) {
    first->due += first->interval;
    if (first->due <= now) {
      first->due = now + first->interval;
    }
  }
  return true;
}

TIMERPROC TimerProcFor(HWND hwnd, UINT_PTR id, LPARAM lParam) {
  for (const Timer& t : state.timers) {
    if (t.hwnd == hwnd && t.id == id && reinterpret_cast<LPARAM>(t.proc) == lParam) {
      return t.proc;
    }
  }
  return nullptr;
}

bool PostHotKey(unsigned modifiers, unsigned virtualKey, bool repeat) {
  for (const HotKey& k : state.hotKeys) {
    if (k.virtualKey == virtualKey && (k.modifiers & HOT_KEY_MODIFIERS) == modifiers) {
      if (!(repeat && (k.modifiers & MOD_NOREPEAT) != 0)) {
        PostMessageA(k.hwnd, WM_HOTKEY, static_cast<WPARAM>(k.id),
                     MAKELPARAM(k.modifiers & HOT_KEY_MODIFIERS, virtualKey));
      }
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// USER32: timers and hot keys.

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  if (hWnd != nullptr && WindowFromHandle(hWnd) == nullptr) {
    return 0;
  }
  UINT interval = std::clamp(uElapse, MIN_TIMER_INTERVAL, MAX_TIMER_INTERVAL);
  uint64_t due = TheHost()->nowMs() + interval;
  for (Timer& t : state.timers) {
    if (t.hwnd == hWnd && t.id == nIDEvent) {
      t.interval = interval;
      t.due = due;
      t.proc = lpTimerFunc;
      return hWnd != nullptr ? 1 : nIDEvent;
    }
  }
  if (state.timers.size() >= MAX_TIMERS) {
    return 0;
  }
  if (hWnd == nullptr) {
    nIDEvent = state.nextThreadTimerId++;
  }
  state.timers.push_back(Timer{hWnd, nIDEvent, interval, due, lpTimerFunc});
  return hWnd != nullptr ? 1 : nIDEvent;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  auto& timers = state.timers;
  for (auto it = timers.begin(); it != timers.end(); ++it) {
    if (it->hwnd == hWnd && it->id == uIDEvent) {
      timers.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL RegisterHotKey(HWND hWnd, int id, UINT fsModifiers, UINT vk) {
  if (hWnd != nullptr && WindowFromHandle(hWnd) == nullptr) {
    return FALSE;
  }
  if ((fsModifiers & ~(HOT_KEY_MODIFIERS | MOD_NOREPEAT)) != 0 || vk == 0 || vk > 0xFF ||
      state.hotKeys.size() >= MAX_HOT_KEYS) {
    return FALSE;
  }
  UINT modifiers = fsModifiers & HOT_KEY_MODIFIERS;
  for (const HotKey& k : state.hotKeys) {
    if (k.virtualKey == vk && (k.modifiers & HOT_KEY_MODIFIERS) == modifiers) {
      return FALSE;  // the combination is taken
    }
  }
  // A host that cannot grab the keys still gets them from key downs while a
  // window of the program has the keyboard, so the registration stands. A
  // combination another program holds fails, as on Windows, and stays dead
  // here even while the program has the keyboard.
  HostGrab grab = TheHost()->grabHotKey(modifiers, vk);
  if (grab == HOST_GRAB_TAKEN) {
    return FALSE;
  }
  state.hotKeys.push_back(HotKey{hWnd, id, fsModifiers, vk, grab == HOST_GRAB_DONE});
  return TRUE;
}

BOOL UnregisterHotKey(HWND hWnd, int id) {
  auto& keys = state.hotKeys;
  for (auto it = keys.begin(); it != keys.end(); ++it) {
    if (it->hwnd == hWnd && it->id == id) {
      HotKey gone = *it;
      keys.erase(it);
      ReleaseGrab(gone);
      return TRUE;
    }
  }
  return FALSE;
}
