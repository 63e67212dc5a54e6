// The headless host: the Host contract without a display, over the virtual
// desktop of headless_internal.h.
//
// Three ways to run. Driven with a program thread (HeadlessStart in the test
// driver): the program and the test hand control back and forth through one
// mutex and condition variable, so they never run at once; the program is
// idle when its waitEvent finds no event and its deadline lies beyond the
// time the test has allowed. Direct (a test pumps messages itself): events
// only queue and the clock moves at once. Free-running (main() chose this
// host): the clock is real time and nothing ever arrives, so the program runs
// unseen until it is stopped. Every host call takes the mutex; nothing here
// calls into the layer. The virtual clock's calendar arithmetic is here too.
// Depends on headless_internal.h and the C++ threads.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "headless_internal.h"

namespace headless {

namespace {

// The local date and time at virtual time 0 after a reset: 2024-05-20 10:00.
constexpr int DEFAULT_YEAR = 2024;
constexpr int DEFAULT_MONTH = 5;
constexpr int DEFAULT_DAY = 20;
constexpr int DEFAULT_HOUR = 10;

constexpr int64_t MS_PER_DAY = 86400000;

// Days since 1970-01-01 of a civil date, and back (the proleptic Gregorian
// calendar, after H. Hinnant's public-domain algorithms).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2 ? 1 : 0;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  unsigned yoe = static_cast<unsigned>(y - era * 400);
  unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t* year, unsigned* month, unsigned* day) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  unsigned doe = static_cast<unsigned>(z - era * 146097);
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned mp = (5 * doy + 2) / 153;
  *day = doy - (153 * mp + 2) / 5 + 1;
  *month = mp < 10 ? mp + 3 : mp - 9;
  *year = static_cast<int64_t>(yoe) + era * 400 + (*month <= 2 ? 1 : 0);
}

uint64_t RealNow(const Desktop& r) {
  auto elapsed = std::chrono::steady_clock::now() - r.realStart;
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

uint64_t ClockNow(const Desktop& r) {
  return r.freeRunning ? RealNow(r) : r.now;
}

// The layer's HostWindow pointers are window ids, which are never reused, so
// a pointer kept past a reset can never name a newer window.
VirtualWindow* FromHost(Desktop& r, HostWindow* window) {
  uintptr_t id = reinterpret_cast<uintptr_t>(window);
  return id == 0 || id > static_cast<uintptr_t>(INT32_MAX) ? nullptr
                                                           : FindById(r, static_cast<int>(id));
}

void PickNewestShownAsActive(Desktop& r) {
  r.activeId = 0;
  for (auto& w : r.windows) {
    if (w->shown && !w->popup) {
      r.activeId = w->id;
    }
  }
}

// ---------------------------------------------------------------------------
// The Host contract.

bool HostStart(char*, size_t) {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.freeRunning = true;
  r.realStart = std::chrono::steady_clock::now();
  return true;
}

void HostStop() {}

HostWindow* HostCreateWindow(const char* title, int clientWidth, int clientHeight, bool resizable,
                             HostWindow* owner) {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto w = std::make_unique<VirtualWindow>();
  w->id = r.nextId++;
  w->title = title != nullptr ? title : "";
  w->width = clientWidth;
  w->height = clientHeight;
  w->resizable = resizable;
  VirtualWindow* o = FromHost(r, owner);
  w->ownerId = o != nullptr ? o->id : 0;
  r.windows.push_back(std::move(w));
  return ToHost(r.windows.back().get());
}

HostWindow* HostCreatePopupWindow(HostWindow* owner, int x, int y, int width, int height) {
  HostWindow* window = HostCreateWindow("", width, height, false, owner);
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  VirtualWindow* w = FromHost(r, window);
  if (w != nullptr) {
    w->popup = true;
    w->x = x;
    w->y = y;
  }
  return window;
}

void HostBeep() {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  ++r.beeps;
}

void HostDestroyWindow(HostWindow* window) {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (auto it = r.windows.begin(); it != r.windows.end(); ++it) {
    if (ToHost(it->get()) == window) {
      int id = (*it)->id;
      r.windows.erase(it);
      if (r.activeId == id) {
        // The desktop gives the keyboard to the window that is left on top.
        PickNewestShownAsActive(r);
        VirtualWindow* next = FindById(r, r.activeId);
        if (next != nullptr) {
          HostEvent gained = Event(HOST_EVENT_FOCUS, ToHost(next));
          gained.x = 1;
          r.events.push_back(gained);
        }
      }
      return;
    }
  }
}

// The desktop brings a shown window to the front with the keyboard at once;
// one not shown yet takes the keyboard when it first appears anyway.
void HostActivateWindow(HostWindow* window) {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  VirtualWindow* next = FromHost(r, window);
  if (next == nullptr || !next->shown || next->id == r.activeId) {
    return;
  }
  VirtualWindow* previous = FindById(r, r.activeId);
  if (previous != nullptr) {
    HostEvent lost = Event(HOST_EVENT_FOCUS, ToHost(previous));
    lost.x = 0;
    r.events.push_back(lost);
  }
  HostEvent gained = Event(HOST_EVENT_FOCUS, window);
  gained.x = 1;
  r.events.push_back(gained);
  r.activeId = next->id;
}

void HostSetMinimumClientSize(HostWindow* window, int width, int height) {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  VirtualWindow* w = FromHost(r, window);
  if (w != nullptr) {
    w->minWidth = width;
    w->minHeight = height;
  }
}

void HostPresent(HostWindow* window, const uint32_t* pixels, int width, int height,
                 int stridePixels, const RECT* changed) {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  VirtualWindow* w = FromHost(r, window);
  if (w == nullptr || width < 0 || height < 0 || stridePixels < width ||
      (pixels == nullptr && width > 0 && height > 0)) {
    return;
  }
  // Only the changed part is copied, as a display host sends only that; the
  // whole frame when the window is new or its size changed.
  RECT area{0, 0, width, height};
  if (changed != nullptr && w->shown && w->width == width && w->height == height) {
    area = RECT{std::max<LONG>(changed->left, 0), std::max<LONG>(changed->top, 0),
                std::min<LONG>(changed->right, width), std::min<LONG>(changed->bottom, height)};
    if (area.right < area.left || area.bottom < area.top) {
      area = RECT{0, 0, 0, 0};
    }
  }
  w->pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = area.top; y < area.bottom; ++y) {
    std::memcpy(w->pixels.data() + static_cast<size_t>(y) * width + area.left,
                pixels + static_cast<size_t>(y) * stridePixels + area.left,
                static_cast<size_t>(area.right - area.left) * sizeof(uint32_t));
  }
  w->lastPresented = area;
  w->width = width;
  w->height = height;
  ++w->presentCount;
  if (!w->shown) {
    // A window that appears takes the keyboard, as on a desktop; a popup
    // menu leaves it with its owner.
    w->shown = true;
    if (!w->popup) {
      r.activeId = w->id;
    }
  }
}

bool HostWaitEvent(HostEvent* event, uint64_t deadlineMs) {
  Desktop& r = TheDesktop();
  std::unique_lock<std::mutex> lock(r.mutex);
  for (;;) {
    if (!r.events.empty()) {
      *event = r.events.front();
      r.events.pop_front();
      return true;
    }
    if (!r.calls.empty()) {
      std::function<void()> call = std::move(r.calls.front());
      r.calls.pop_front();
      lock.unlock();
      call();
      return false;
    }
    if (r.freeRunning) {
      if (deadlineMs <= RealNow(r)) {
        return false;
      }
      // Nothing can arrive: sleep until the deadline, or for good.
      if (deadlineMs == UINT64_MAX) {
        r.changed.wait(lock);
      } else {
        r.changed.wait_until(lock, r.realStart + std::chrono::milliseconds(deadlineMs));
      }
      continue;
    }
    if (deadlineMs <= r.now) {
      return false;
    }
    if (deadlineMs <= r.limit) {
      r.now = deadlineMs;
      return false;
    }
    if (r.limit > r.now) {
      r.now = r.limit;
    }
    if (!OnProgramThread(r)) {
      std::fprintf(stderr,
                   "headless host: the program waits for input that can never come: no program "
                   "thread runs (start the program with HeadlessStart)\n");
      std::abort();
    }
    r.idle = true;
    r.changed.notify_all();
    r.changed.wait(lock, [&r] { return !r.events.empty() || !r.calls.empty() || r.limit > r.now; });
    r.idle = false;
  }
}

uint64_t HostNowMs() {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  return ClockNow(r);
}

void HostLocalTime(SYSTEMTIME* time) {
  Desktop& r = TheDesktop();
  int64_t ms;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    ms = r.localAtZero + static_cast<int64_t>(ClockNow(r));
  }
  int64_t days = ms >= 0 ? ms / MS_PER_DAY : (ms - MS_PER_DAY + 1) / MS_PER_DAY;
  int64_t inDay = ms - days * MS_PER_DAY;
  int64_t year;
  unsigned month, day;
  CivilFromDays(days, &year, &month, &day);
  time->wYear = static_cast<WORD>(year);
  time->wMonth = static_cast<WORD>(month);
  time->wDay = static_cast<WORD>(day);
  time->wDayOfWeek = static_cast<WORD>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
  time->wHour = static_cast<WORD>(inDay / 3600000);
  time->wMinute = static_cast<WORD>(inDay / 60000 % 60);
  time->wSecond = static_cast<WORD>(inDay / 1000 % 60);
  time->wMilliseconds = static_cast<WORD>(inDay % 1000);
}

bool HostOpenAddress(const char* address) {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.opened.push_back(address != nullptr ? address : "");
  return r.openerWorks;
}

bool HostSetClipboardText(const std::string& utf8) {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.clipboard = utf8;
  return true;
}

bool HostGetClipboardText(std::string* utf8) {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  if (utf8 == nullptr || r.clipboard.empty()) {
    return false;
  }
  *utf8 = r.clipboard;
  return true;
}

HostGrab HostGrabHotKey(unsigned modifiers, unsigned virtualKey) {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  if (r.refuseGrabs) {
    return HOST_GRAB_UNAVAILABLE;
  }
  for (const auto& g : r.heldElsewhere) {
    if (g.first == modifiers && g.second == virtualKey) {
      return HOST_GRAB_TAKEN;
    }
  }
  for (const auto& g : r.grabs) {
    if (g.first == modifiers && g.second == virtualKey) {
      return HOST_GRAB_TAKEN;
    }
  }
  r.grabs.emplace_back(modifiers, virtualKey);
  return HOST_GRAB_DONE;
}

void HostReleaseHotKey(unsigned modifiers, unsigned virtualKey) {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (auto it = r.grabs.begin(); it != r.grabs.end(); ++it) {
    if (it->first == modifiers && it->second == virtualKey) {
      r.grabs.erase(it);
      return;
    }
  }
}

bool HostSetPrimaryText(const std::string& utf8) {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.primary = utf8;
  return true;
}

bool HostGetPrimaryText(std::string* utf8) {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  if (utf8 == nullptr || r.primary.empty()) {
    return false;
  }
  *utf8 = r.primary;
  return true;
}

void HostShowStartFailure(const char* title, const char* utf8Text) {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.startFailure =
      std::string(title != nullptr ? title : "") + ": " + (utf8Text != nullptr ? utf8Text : "");
  std::fprintf(stderr, "kadenzo: %s\n", r.startFailure.c_str());
}

const Host HEADLESS_HOST = {
    "headless",
    HostStart,
    HostStop,
    HostCreateWindow,
    HostDestroyWindow,
    HostActivateWindow,
    HostSetMinimumClientSize,
    HostPresent,
    HostWaitEvent,
    HostNowMs,
    HostLocalTime,
    HostOpenAddress,
    HostSetClipboardText,
    HostGetClipboardText,
    HostGrabHotKey,
    HostReleaseHotKey,
    HostCreatePopupWindow,
    HostBeep,
    HostSetPrimaryText,
    HostGetPrimaryText,
    HostShowStartFailure,
};

}  // namespace

// Never destroyed: a program thread a test left running must not meet a
// destroyed mutex (or a joinable std::thread's terminate) at exit.
Desktop& TheDesktop() {
  static Desktop* record = new Desktop;
  return *record;
}

VirtualWindow* FindById(Desktop& r, int id) {
  for (auto& w : r.windows) {
    if (w->id == id) {
      return w.get();
    }
  }
  return nullptr;
}

HostWindow* ToHost(VirtualWindow* w) {
  return reinterpret_cast<HostWindow*>(static_cast<uintptr_t>(w->id));
}

bool OnProgramThread(const Desktop& r) {
  return r.running && std::this_thread::get_id() == r.programId;
}

HostEvent Event(HostEventKind kind, HostWindow* window) {
  HostEvent e = {};
  e.kind = kind;
  e.window = window;
  return e;
}

int64_t LocalMs(const SYSTEMTIME& t) {
  return DaysFromCivil(t.wYear, t.wMonth, t.wDay) * MS_PER_DAY +
         ((t.wHour * 60 + t.wMinute) * 60 + t.wSecond) * int64_t{1000} + t.wMilliseconds;
}

int64_t DefaultLocalAtZero() {
  SYSTEMTIME t = {};
  t.wYear = DEFAULT_YEAR;
  t.wMonth = DEFAULT_MONTH;
  t.wDay = DEFAULT_DAY;
  t.wHour = DEFAULT_HOUR;
  return LocalMs(t);
}

}  // namespace headless

const Host* HeadlessHost() {
  return &headless::HEADLESS_HOST;
}
