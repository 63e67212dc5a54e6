// The headless host: the Host contract without a display, and the test
// driver of headless.h.
//
// Three ways to run. Driven with a program thread (HeadlessStart): the
// program and the test hand control back and forth through one mutex and
// condition variable, so they never run at once; the program is idle when its
// waitEvent finds no event and its deadline lies beyond the time the test has
// allowed. Direct (a test pumps messages itself): events only queue and the
// clock moves at once. Free-running (main() chose this host): the clock is
// real time and nothing ever arrives, so the program runs unseen until it is
// stopped. Every host call takes the mutex; nothing here calls into the
// layer. Depends on the host contract, gdi/png_writer.h and the C++ threads.
#include "headless.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "gdi/png_writer.h"

namespace {

// The local date and time at virtual time 0 after a reset: 2024-05-20 10:00.
constexpr int DEFAULT_YEAR = 2024;
// Together these fix the local clock reading at virtual time 0. LocalMs turns them into
// milliseconds since 1970, stored in localAtZero.
constexpr int DEFAULT_MONTH = 5;
constexpr int DEFAULT_DAY = 20;
constexpr int DEFAULT_HOUR = 10;

// 24 × 60 × 60 × 1000.
constexpr int64_t MS_PER_DAY = 86400000;

// One window the layer asked for. Its id is also the handle the layer holds. Because make_unique
// value-initialises, fields left unset by the creators (minimum size, popup, x, y, shown,
// presentCount) start at zero or false.
struct HeadlessWindow {
  int id;
  std::string title;
  int width;
  int height;
  int minWidth;
  int minHeight;
  bool resizable;
  // 0 means no owner. Ids start at 1, so 0 never names a window.
  int ownerId;
  bool popup;  // a popup menu: never takes the keyboard
  int x;       // popups: where the owner's client area has the top-left corner
  int y;
  bool shown;
  // Counts frames that HostPresent accepted, including empty ones.
  int presentCount;
  // The last frame, packed: row y starts at y × width, whatever stride the layer used.
  std::vector<uint32_t> pixels;
};

// All host state, shared by the test thread and the program thread and guarded by mutex. changed
// wakes whichever side waits.
struct HeadlessRecord {
  std::mutex mutex;
  std::condition_variable changed;
  // FIFO read by HostWaitEvent, one event per call.
  std::deque<HostEvent> events;
  // Code queued by HeadlessRun. HostWaitEvent runs it on the program thread when no event is
  // waiting.
  std::deque<std::function<void()>> calls;
  uint64_t now = 0;         // virtual milliseconds
  // In driven mode the test raises limit and HostWaitEvent moves now up to it. now passes limit
  // only when HeadlessAdvance moves both in direct mode.
  uint64_t limit = 0;       // how far the test lets the clock run
  int64_t localAtZero = 0;  // local time at virtual 0, ms since 1970-01-01
  std::vector<std::unique_ptr<HeadlessWindow>> windows;  // creation order
  // HeadlessReset leaves this counter alone, so ids keep growing across resets.
  int nextId = 1;
  // 0 when no window has the keyboard.
  int activeId = 0;
  std::string clipboard;
  int beeps = 0;
  std::string primary;
  std::string startFailure;
  std::vector<std::string> opened;
  bool openerWorks = true;
  // Hot keys this program holds; heldElsewhere lists combinations the test declares taken by
  // someone else.
  std::vector<std::pair<unsigned, unsigned>> grabs;
  bool refuseGrabs = false;
  std::vector<std::pair<unsigned, unsigned>> heldElsewhere;

  std::thread program;
  std::thread::id programId;
  bool started = false;  // a program thread ran since the reset
  // True from HeadlessStart until the program function returns.
  bool running = false;
  // Set by the program thread while it waits in HostWaitEvent with nothing to do within limit.
  bool idle = false;
  // -1 until a program thread returns.
  int exitCode = -1;

  // Set by HostStart and cleared by HeadlessReset. It chooses the real clock and the sleeping
  // wait.
  bool freeRunning = false;
  std::chrono::steady_clock::time_point realStart;
};

// Never destroyed: a program thread a test left running must not meet a
// destroyed mutex (or a joinable std::thread's terminate) at exit.
HeadlessRecord& R() {
  // A function-local static is initialised once even if two threads get here first together.
  static HeadlessRecord* record = new HeadlessRecord;
  return *record;
}

// Days since 1970-01-01 of a civil date, and back (the proleptic Gregorian
// calendar, after H. Hinnant's public-domain algorithms).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Counts years from March, so a leap day falls last. Worked: 1970-01-01 gives y = 1969, era 4,
  // yoe 369, doy 306, doe 135080. Then 4 × 146097 + 135080 − 719468 = 0.
  y -= m <= 2 ? 1 : 0;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days from March 1 to the first of month m. The March-based month index runs 0 to 11.
  unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil: z = 0 yields 1970, month 1, day 1.
void CivilFromDays(int64_t z, int64_t* year, unsigned* month, unsigned* day) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Subtracting the leap days inside the 400-year era turns doe into whole years.
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned mp = (5 * doy + 2) / 153;
  *day = doy - (153 * mp + 2) / 5 + 1;
  *month = mp < 10 ? mp + 3 : mp - 9;
  *year = static_cast<int64_t>(yoe) + era * 400 + (*month <= 2 ? 1 : 0);
}

// Treats the fields as local time with no time zone; wDayOfWeek is ignored.
int64_t LocalMs(const SYSTEMTIME& t) {
  return DaysFromCivil(t.wYear, t.wMonth, t.wDay) * MS_PER_DAY +
         ((t.wHour * 60 + t.wMinute) * 60 + t.wSecond) * int64_t{1000} + t.wMilliseconds;
}

// Milliseconds since HostStart. The steady clock is not moved by changes to the wall clock.
uint64_t RealNow(const HeadlessRecord& r) {
  auto elapsed = std::chrono::steady_clock::now() - r.realStart;
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

// The time the program sees: real in free-running mode, virtual otherwise.
uint64_t ClockNow(const HeadlessRecord& r) {
  return r.freeRunning ? RealNow(r) : r.now;
}

// Linear search in creation order; null for a destroyed or never-made id.
HeadlessWindow* FindById(HeadlessRecord& r, int id) {
  for (auto& w : r.windows) {
    if (w->id == id) {
      return w.get();
    }
  }
  return nullptr;
}

// The layer's HostWindow pointers are window ids, which are never reused, so
// a pointer kept past a reset can never name a newer window.
HeadlessWindow* FromHost(HeadlessRecord& r, HostWindow* window) {
  // 0 (a null handle) and values beyond int range cannot be ids, so they yield null. A null owner
  // thus leaves a window ownerless.
  uintptr_t id = reinterpret_cast<uintptr_t>(window);
  return id == 0 || id > static_cast<uintptr_t>(INT32_MAX) ? nullptr
                                                           : FindById(r, static_cast<int>(id));
}

HostWindow* ToHost(HeadlessWindow* w) {
  return reinterpret_cast<HostWindow*>(static_cast<uintptr_t>(w->id));
}

// running is checked too, so a finished program's stale thread id does not count.
bool OnProgramThread(const HeadlessRecord& r) {
  return r.running && std::this_thread::get_id() == r.programId;
}

// Lets the program run until it is idle again (or ends). Returns at once in
// direct mode, after the program ended, and when called from the program.
void WaitForIdle(HeadlessRecord& r, std::unique_lock<std::mutex>& lock) {
  // Clearing idle first keeps the wait from passing on an idle flag left from before. The notify
  // wakes the program in HostWaitEvent, and the wait releases the mutex while the program runs.
  if (!r.running || OnProgramThread(r)) {
    return;
  }
  r.idle = false;
  r.changed.notify_all();
  r.changed.wait(lock, [&r] { return r.idle || !r.running; });
}

// Queues events for the program and lets it handle them. After the program
// has ended they are dropped: nothing is left to read them.
void Deliver(const std::vector<HostEvent>& events) {
  HeadlessRecord& r = R();
  std::unique_lock<std::mutex> lock(r.mutex);
  // Before any HeadlessStart (direct mode) events just queue for a test that pumps messages
  // itself.
  if (r.started && !r.running) {
    return;
  }
  for (const HostEvent& e : events) {
    r.events.push_back(e);
  }
  WaitForIdle(r, lock);
}

// A zeroed event, so fields a kind does not use read as 0.
HostEvent Event(HostEventKind kind, HostWindow* window) {
  HostEvent e = {};
  e.kind = kind;
  e.window = window;
  return e;
}

// Null when no window is active or the active one is gone.
HostWindow* ActiveHostWindow(HeadlessRecord& r) {
  HeadlessWindow* w = FindById(r, r.activeId);
  return w != nullptr ? ToHost(w) : nullptr;
}

// The last shown, non-popup window in creation order wins, or 0 if none.
void PickNewestShownAsActive(HeadlessRecord& r) {
  r.activeId = 0;
  for (auto& w : r.windows) {
    if (w->shown && !w->popup) {
      r.activeId = w->id;
    }
  }
}

// Keys go to whichever window is active when the event is built, or to none. The lock is released
// before Deliver, which takes it again.
HostEvent KeyEvent(HostEventKind kind, unsigned virtualKey, unsigned modifiers) {
  HeadlessRecord& r = R();
  HostWindow* active;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    active = ActiveHostWindow(r);
  }
  HostEvent e = Event(kind, active);
  e.virtualKey = virtualKey;
  e.modifiers = modifiers;
  return e;
}

// An unknown id delivers nothing and returns false. The lock must be dropped before Deliver, since
// std::mutex cannot be taken twice by one thread.
bool MouseEvents(int id, std::vector<HostEvent> events) {
  HeadlessRecord& r = R();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    HeadlessWindow* w = FindById(r, id);
    if (w == nullptr) {
      return false;
    }
    for (HostEvent& e : events) {
      e.window = ToHost(w);
    }
  }
  Deliver(events);
  return true;
}

// Button 1 by default; the helpers below pass 2 for middle and 3 for right.
HostEvent MouseEvent(HostEventKind kind, int x, int y, unsigned modifiers, int button = 1) {
  HostEvent e = Event(kind, nullptr);
  e.x = x;
  e.y = y;
  e.button = button;
  e.modifiers = modifiers;
  return e;
}

// ---------------------------------------------------------------------------
// The Host contract.

bool HostStart(char*, size_t) {
  // Reached only when main() runs on this host: the clock becomes real time from now. The buffer
  // arguments are unused and start always succeeds.
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.freeRunning = true;
  r.realStart = std::chrono::steady_clock::now();
  return true;
}

// Nothing is held that needs releasing.
void HostStop() {}

// The window stays hidden until its first HostPresent; an unknown owner handle leaves ownerId 0.
HostWindow* HostCreateWindow(const char* title, int clientWidth, int clientHeight, bool resizable,
                             HostWindow* owner) {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto w = std::make_unique<HeadlessWindow>();
  w->id = r.nextId++;
  w->title = title != nullptr ? title : "";
  w->width = clientWidth;
  w->height = clientHeight;
  w->resizable = resizable;
  HeadlessWindow* o = FromHost(r, owner);
  w->ownerId = o != nullptr ? o->id : 0;
  r.windows.push_back(std::move(w));
  return ToHost(r.windows.back().get());
}

HostWindow* HostCreatePopupWindow(HostWindow* owner, int x, int y, int width, int height) {
  // x and y place the popup relative to its owner's client area, as stored for HeadlessWindows.
  HostWindow* window = HostCreateWindow("", width, height, false, owner);
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  HeadlessWindow* w = FromHost(r, window);
  if (w != nullptr) {
    w->popup = true;
    w->x = x;
    w->y = y;
  }
  return window;
}

// Only counted, for HeadlessBeepCount.
void HostBeep() {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  ++r.beeps;
}

void HostDestroyWindow(HostWindow* window) {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  // An unknown handle is ignored. The destroyed window gets no focus-lost event. The successor's
  // gain event (x = 1) is queued without waiting, since the caller is usually the program itself.
  for (auto it = r.windows.begin(); it != r.windows.end(); ++it) {
    if (ToHost(it->get()) == window) {
      int id = (*it)->id;
      r.windows.erase(it);
      if (r.activeId == id) {
        // The desktop gives the keyboard to the window that is left on top.
        PickNewestShownAsActive(r);
        HeadlessWindow* next = FindById(r, r.activeId);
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
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  HeadlessWindow* next = FromHost(r, window);
  // Hidden windows take the keyboard on their first present instead. Unknown or already active
  // windows cause nothing.
  if (next == nullptr || !next->shown || next->id == r.activeId) {
    return;
  }
  HeadlessWindow* previous = FindById(r, r.activeId);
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

// Stored only, for tests to read; sizes are not enforced on resize.
void HostSetMinimumClientSize(HostWindow* window, int width, int height) {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  HeadlessWindow* w = FromHost(r, window);
  if (w != nullptr) {
    w->minWidth = width;
    w->minHeight = height;
  }
}

// Rejects negative sizes, a stride below the width, and a null buffer with a non-empty area. A
// 0-wide or 0-high frame is still accepted and counted.
void HostPresent(HostWindow* window, const uint32_t* pixels, int width, int height,
                 int stridePixels) {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  HeadlessWindow* w = FromHost(r, window);
  if (w == nullptr || width < 0 || height < 0 || stridePixels < width ||
      (pixels == nullptr && width > 0 && height > 0)) {
    return;
  }
  w->pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    // Only width pixels of each row are copied. With width 3 and stride 5, pixels 3 and 4 of every
    // source row are skipped.
    std::memcpy(w->pixels.data() + static_cast<size_t>(y) * width,
                pixels + static_cast<size_t>(y) * stridePixels,
                static_cast<size_t>(width) * sizeof(uint32_t));
  }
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
  HeadlessRecord& r = R();
  std::unique_lock<std::mutex> lock(r.mutex);
  for (;;) {
    // Priority is events, then queued calls, then the clock. The result is true only when an event
    // is returned.
    if (!r.events.empty()) {
      *event = r.events.front();
      r.events.pop_front();
      return true;
    }
    if (!r.calls.empty()) {
      std::function<void()> call = std::move(r.calls.front());
      r.calls.pop_front();
      lock.unlock();
      // The lock is released so the queued code can call host functions, which take the mutex
      // themselves.
      call();
      return false;
    }
    if (r.freeRunning) {
      // Free-running: the deadline is measured on the real clock and nothing is ever queued, so
      // waiting is just sleeping.
      if (deadlineMs <= RealNow(r)) {
        return false;
      }
      // Nothing can arrive: sleep until the deadline, or for good.
      if (deadlineMs == UINT64_MAX) {
        // Without a predicate a spurious wakeup just loops back through the checks.
        r.changed.wait(lock);
      } else {
        r.changed.wait_until(lock, r.realStart + std::chrono::milliseconds(deadlineMs));
      }
      continue;
    }
    if (deadlineMs <= r.now) {
      return false;
    }
    // A deadline the test allows moves the clock straight to it. With now 100 and limit 500,
    // deadline 300 sets now to 300 and returns false; deadline 800 first moves now to 500 and then
    // idles.
    if (deadlineMs <= r.limit) {
      r.now = deadlineMs;
      return false;
    }
    if (r.limit > r.now) {
      r.now = r.limit;
    }
    // Off the program thread (direct mode) nothing could ever wake this wait, so the process is
    // stopped instead of hanging.
    if (!OnProgramThread(r)) {
      std::fprintf(stderr,
                   "headless host: the program waits for input that can never come: no program "
                   "thread runs (start the program with HeadlessStart)\n");
      std::abort();
    }
    // Announcing idle releases a test waiting in WaitForIdle or HeadlessStart. The program then
    // sleeps until an event, a call or more time arrives.
    r.idle = true;
    r.changed.notify_all();
    r.changed.wait(lock, [&r] { return !r.events.empty() || !r.calls.empty() || r.limit > r.now; });
    r.idle = false;
  }
}

uint64_t HostNowMs() {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  return ClockNow(r);
}

void HostLocalTime(SYSTEMTIME* time) {
  HeadlessRecord& r = R();
  int64_t ms;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    ms = r.localAtZero + static_cast<int64_t>(ClockNow(r));
  }
  // Floor division, so times before 1970 still give a day and an in-day offset of 0 or more. ms =
  // −1 gives days −1 and inDay 86399999.
  int64_t days = ms >= 0 ? ms / MS_PER_DAY : (ms - MS_PER_DAY + 1) / MS_PER_DAY;
  int64_t inDay = ms - days * MS_PER_DAY;
  int64_t year;
  unsigned month, day;
  CivilFromDays(days, &year, &month, &day);
  time->wYear = static_cast<WORD>(year);
  time->wMonth = static_cast<WORD>(month);
  time->wDay = static_cast<WORD>(day);
  // Sunday is 0. days % 7 ranges over −6..6, and adding 7 keeps the sum positive: day −1 gives 3.
  time->wDayOfWeek = static_cast<WORD>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
  time->wHour = static_cast<WORD>(inDay / 3600000);
  time->wMinute = static_cast<WORD>(inDay / 60000 % 60);
  time->wSecond = static_cast<WORD>(inDay / 1000 % 60);
  time->wMilliseconds = static_cast<WORD>(inDay % 1000);
}

// Records every address; success is whatever HeadlessSetOpenerWorks last set.
bool HostOpenAddress(const char* address) {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.opened.push_back(address != nullptr ? address : "");
  return r.openerWorks;
}

bool HostSetClipboardText(const std::string& utf8) {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.clipboard = utf8;
  return true;
}

bool HostGetClipboardText(std::string* utf8) {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Empty text counts as no text.
  if (utf8 == nullptr || r.clipboard.empty()) {
    return false;
  }
  *utf8 = r.clipboard;
  return true;
}

// A refusal overrides everything. A combination held elsewhere or already grabbed here reports
// taken, so grabbing twice fails the second time.
HostGrab HostGrabHotKey(unsigned modifiers, unsigned virtualKey) {
  HeadlessRecord& r = R();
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

// Drops the first matching grab; an unheld combination is ignored.
void HostReleaseHotKey(unsigned modifiers, unsigned virtualKey) {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (auto it = r.grabs.begin(); it != r.grabs.end(); ++it) {
    if (it->first == modifiers && it->second == virtualKey) {
      r.grabs.erase(it);
      return;
    }
  }
}

bool HostSetPrimaryText(const std::string& utf8) {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.primary = utf8;
  return true;
}

bool HostGetPrimaryText(std::string* utf8) {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  // As with the clipboard, empty means nothing to paste.
  if (utf8 == nullptr || r.primary.empty()) {
    return false;
  }
  *utf8 = r.primary;
  return true;
}

void HostShowStartFailure(const char* title, const char* utf8Text) {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Kept as "title: text" for HeadlessStartFailure and echoed to stderr.
  r.startFailure =
      std::string(title != nullptr ? title : "") + ": " + (utf8Text != nullptr ? utf8Text : "");
  std::fprintf(stderr, "kadenzo: %s\n", r.startFailure.c_str());
}

// Aggregate initialisation: the entries must stay in the order of the Host fields.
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

const Host* HeadlessHost() {
  return &HEADLESS_HOST;
}

// ---------------------------------------------------------------------------
// The test driver.

void HeadlessReset() {
  // HeadlessFinish runs before the lock is taken, since it takes the mutex itself. nextId is kept,
  // so ids are never reused across tests.
  HeadlessFinish();
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.events.clear();
  r.calls.clear();
  r.now = 0;
  r.limit = 0;
  SYSTEMTIME t = {};
  t.wYear = DEFAULT_YEAR;
  t.wMonth = DEFAULT_MONTH;
  t.wDay = DEFAULT_DAY;
  t.wHour = DEFAULT_HOUR;
  r.localAtZero = LocalMs(t);
  r.windows.clear();
  r.activeId = 0;
  r.clipboard.clear();
  r.beeps = 0;
  r.primary.clear();
  r.startFailure.clear();
  r.opened.clear();
  r.openerWorks = true;
  r.grabs.clear();
  r.refuseGrabs = false;
  r.heldElsewhere.clear();
  r.started = false;
  r.exitCode = -1;
  r.freeRunning = false;
  SetCurrentHost(&HEADLESS_HOST);
}

// running is set before the thread exists, so WaitForIdle and OnProgramThread see it at once. The
// caller blocks until the program first idles or ends.
void HeadlessStart(std::function<int()> program) {
  HeadlessFinish();
  HeadlessRecord& r = R();
  std::unique_lock<std::mutex> lock(r.mutex);
  r.started = true;
  r.running = true;
  r.idle = false;
  r.exitCode = -1;
  r.program = std::thread([program = std::move(program)] {
    HeadlessRecord& record = R();
    {
      std::lock_guard<std::mutex> guard(record.mutex);
      // Recorded under the mutex before the program runs, so OnProgramThread is correct from the
      // program's first host call.
      record.programId = std::this_thread::get_id();
    }
    // The program runs without the mutex. Every host call it makes takes it briefly or waits on
    // changed.
    int code = program();
    std::lock_guard<std::mutex> guard(record.mutex);
    record.exitCode = code;
    // Wakes any WaitForIdle or HeadlessStart waiting on the program.
    record.running = false;
    record.changed.notify_all();
  });
  r.changed.wait(lock, [&r] { return r.idle || !r.running; });
}

bool HeadlessProgramRunning() {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.running;
}

// With no thread it returns the last exit code (-1 if none ran). Otherwise it escalates: a quit
// event, then a close event for every window, then abort.
int HeadlessFinish() {
  HeadlessRecord& r = R();
  std::unique_lock<std::mutex> lock(r.mutex);
  if (!r.program.joinable()) {
    return r.exitCode;
  }
  if (r.running) {
    r.events.push_back(Event(HOST_EVENT_QUIT, nullptr));
    WaitForIdle(r, lock);
  }
  if (r.running) {
    // The program's loop did not end on WM_QUIT; try what a user would.
    for (auto& w : r.windows) {
      r.events.push_back(Event(HOST_EVENT_CLOSE, ToHost(w.get())));
    }
    WaitForIdle(r, lock);
  }
  if (r.running) {
    std::fprintf(stderr,
                 "headless host: the program ignores WM_QUIT and the close box; it cannot be "
                 "ended\n");
    std::abort();
  }
  lock.unlock();
  // Unlocked first: the program thread needs the mutex to record its exit code and end.
  r.program.join();
  return r.exitCode;
}

int HeadlessExitCode() {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.exitCode;
}

// With a running program, the code is queued for HostWaitEvent to run on the program thread, and
// this call returns once the program idles again. Otherwise the code runs here, at once.
void HeadlessRun(const std::function<void()>& code) {
  HeadlessRecord& r = R();
  std::unique_lock<std::mutex> lock(r.mutex);
  if (!r.running || OnProgramThread(r)) {
    lock.unlock();
    code();
    return;
  }
  r.calls.push_back(code);
  WaitForIdle(r, lock);
}

// After the program ended the clock stays. In direct mode it moves at once. Driven, with now 1000
// and ms 250, limit becomes 1250 and HostWaitEvent steps now through each deadline up to 1250.
void HeadlessAdvance(uint64_t ms) {
  HeadlessRecord& r = R();
  std::unique_lock<std::mutex> lock(r.mutex);
  if (r.started && !r.running) {
    return;
  }
  if (!r.running) {
    r.now += ms;
    r.limit = r.now;
    return;
  }
  r.limit = r.now + ms;
  WaitForIdle(r, lock);
}

// The virtual clock even in free-running mode, where the program reads real time instead.
uint64_t HeadlessNow() {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.now;
}

void HeadlessSetLocalTime(const SYSTEMTIME& time) {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Makes the given time the local time at the current instant. With now 5000, localAtZero is
  // LocalMs(time) − 5000.
  r.localAtZero = LocalMs(time) - static_cast<int64_t>(r.now);
}

// A copy, taken under the lock, that later host calls do not change.
std::vector<HeadlessWindowInfo> HeadlessWindows() {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::vector<HeadlessWindowInfo> list;
  for (auto& w : r.windows) {
    list.push_back(HeadlessWindowInfo{w->id, w->title, w->width, w->height, w->minWidth,
                                      w->minHeight, w->resizable, w->shown, w->ownerId, w->popup,
                                      w->x, w->y});
  }
  return list;
}

// The first match in creation order wins.
bool HeadlessFindWindow(const std::string& utf8Title, HeadlessWindowInfo* info) {
  for (const HeadlessWindowInfo& w : HeadlessWindows()) {
    if (w.title == utf8Title) {
      if (info != nullptr) {
        *info = w;
      }
      return true;
    }
  }
  return false;
}

int HeadlessActiveWindow() {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.activeId;
}

// Unlike HostActivateWindow this also activates hidden windows. It delivers lost and gained focus
// events and waits for the program to handle them.
bool HeadlessActivate(int id) {
  HeadlessRecord& r = R();
  std::vector<HostEvent> events;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    HeadlessWindow* next = FindById(r, id);
    if (next == nullptr) {
      return false;
    }
    HeadlessWindow* previous = FindById(r, r.activeId);
    if (previous == next) {
      return true;
    }
    if (previous != nullptr) {
      HostEvent lost = Event(HOST_EVENT_FOCUS, ToHost(previous));
      lost.x = 0;
      events.push_back(lost);
    }
    HostEvent gained = Event(HOST_EVENT_FOCUS, ToHost(next));
    gained.x = 1;
    events.push_back(gained);
    r.activeId = id;
  }
  Deliver(events);
  return true;
}

void HeadlessKey(unsigned virtualKey, unsigned modifiers) {
  Deliver({KeyEvent(HOST_EVENT_KEY_DOWN, virtualKey, modifiers),
           KeyEvent(HOST_EVENT_KEY_UP, virtualKey, modifiers)});
}

void HeadlessKeyDown(unsigned virtualKey, unsigned modifiers) {
  Deliver({KeyEvent(HOST_EVENT_KEY_DOWN, virtualKey, modifiers)});
}

void HeadlessKeyUp(unsigned virtualKey, unsigned modifiers) {
  Deliver({KeyEvent(HOST_EVENT_KEY_UP, virtualKey, modifiers)});
}

// Splits the text into text events, each holding whole characters of at most HOST_TEXT_SIZE − 1
// bytes. The lead byte gives the length; any other byte counts as 1.
void HeadlessType(const std::string& utf8) {
  std::vector<HostEvent> events;
  size_t i = 0;
  while (i < utf8.size()) {
    HostEvent e = KeyEvent(HOST_EVENT_TEXT, 0, 0);
    size_t n = 0;
    // Whole characters only, so that no event ends inside one.
    while (i + n < utf8.size()) {
      size_t length = 1;
      unsigned char c = static_cast<unsigned char>(utf8[i + n]);
      if (c >= 0xF0) {
        length = 4;
      } else if (c >= 0xE0) {
        length = 3;
      } else if (c >= 0xC0) {
        length = 2;
      }
      if (n + length > HOST_TEXT_SIZE - 1) {
        break;
      }
      n += length;
    }
    // Only a character longer than one event can hold; the rest of the text is then dropped.
    if (n == 0) {
      break;
    }
    // A lead byte that promises more bytes than remain is cut at the end of the string.
    size_t take = std::min(n, utf8.size() - i);
    std::memcpy(e.text, utf8.data() + i, take);
    e.text[take] = '\0';
    events.push_back(e);
    i += take;
  }
  Deliver(events);
}

// Only a combination the program grabbed produces an event, and it names no window.
bool HeadlessHotKey(unsigned modifiers, unsigned virtualKey) {
  if (!HeadlessIsGrabbed(modifiers, virtualKey)) {
    return false;
  }
  HostEvent e = Event(HOST_EVENT_HOT_KEY, nullptr);
  e.modifiers = modifiers;
  e.virtualKey = virtualKey;
  Deliver({e});
  return true;
}

void HeadlessRefuseGrabs(bool refuse) {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.refuseGrabs = refuse;
}

void HeadlessHoldElsewhere(unsigned modifiers, unsigned virtualKey) {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.heldElsewhere.emplace_back(modifiers, virtualKey);
}

bool HeadlessIsGrabbed(unsigned modifiers, unsigned virtualKey) {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (const auto& g : r.grabs) {
    if (g.first == modifiers && g.second == virtualKey) {
      return true;
    }
  }
  return false;
}

bool HeadlessRightClick(int id, int x, int y, unsigned modifiers) {
  return MouseEvents(id, {MouseEvent(HOST_EVENT_MOUSE_DOWN, x, y, modifiers, 3),
                          MouseEvent(HOST_EVENT_MOUSE_UP, x, y, modifiers, 3)});
}

int HeadlessBeepCount() {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.beeps;
}

bool HeadlessClick(int id, int x, int y, unsigned modifiers) {
  return MouseEvents(id, {MouseEvent(HOST_EVENT_MOUSE_DOWN, x, y, modifiers),
                          MouseEvent(HOST_EVENT_MOUSE_UP, x, y, modifiers)});
}

// Two down-up pairs with no time between; the layer decides whether they make a double click.
bool HeadlessDoubleClick(int id, int x, int y) {
  return MouseEvents(
      id, {MouseEvent(HOST_EVENT_MOUSE_DOWN, x, y, 0), MouseEvent(HOST_EVENT_MOUSE_UP, x, y, 0),
           MouseEvent(HOST_EVENT_MOUSE_DOWN, x, y, 0), MouseEvent(HOST_EVENT_MOUSE_UP, x, y, 0)});
}

bool HeadlessDrag(int id, int fromX, int fromY, int toX, int toY, unsigned modifiers) {
  HostEvent move = MouseEvent(HOST_EVENT_MOUSE_MOVE, toX, toY, modifiers);
  // One move straight to the end point, with the left button reported as held.
  move.button = 1;  // held
  return MouseEvents(id, {MouseEvent(HOST_EVENT_MOUSE_DOWN, fromX, fromY, modifiers), move,
                          MouseEvent(HOST_EVENT_MOUSE_UP, toX, toY, modifiers)});
}

bool HeadlessMiddleClick(int id, int x, int y) {
  return MouseEvents(id, {MouseEvent(HOST_EVENT_MOUSE_DOWN, x, y, 0, 2),
                          MouseEvent(HOST_EVENT_MOUSE_UP, x, y, 0, 2)});
}

bool HeadlessMouseDown(int id, int x, int y, unsigned modifiers) {
  return MouseEvents(id, {MouseEvent(HOST_EVENT_MOUSE_DOWN, x, y, modifiers)});
}

bool HeadlessMouseMove(int id, int x, int y, unsigned modifiers) {
  HostEvent move = MouseEvent(HOST_EVENT_MOUSE_MOVE, x, y, modifiers);
  // 0: no button held.
  move.button = 0;
  return MouseEvents(id, {move});
}

bool HeadlessMouseUp(int id, int x, int y, unsigned modifiers) {
  return MouseEvents(id, {MouseEvent(HOST_EVENT_MOUSE_UP, x, y, modifiers)});
}

bool HeadlessResize(int id, int width, int height) {
  HostEvent e = Event(HOST_EVENT_RESIZE, nullptr);
  // The new client size rides in x and y, with negatives raised to 0.
  e.x = std::max(width, 0);
  e.y = std::max(height, 0);
  {
    HeadlessRecord& r = R();
    std::lock_guard<std::mutex> lock(r.mutex);
    HeadlessWindow* w = FindById(r, id);
    if (w == nullptr || !w->resizable) {
      return false;
    }
  }
  // The lock was dropped to check the window. If the window goes in between, MouseEvents finds
  // nothing and returns false.
  return MouseEvents(id, {e});
}

bool HeadlessClose(int id) {
  return MouseEvents(id, {Event(HOST_EVENT_CLOSE, nullptr)});
}

bool HeadlessExpose(int id) {
  return MouseEvents(id, {Event(HOST_EVENT_EXPOSE, nullptr)});
}

bool HeadlessPixels(int id, std::vector<uint32_t>* pixels, int* width, int* height) {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  HeadlessWindow* w = FindById(r, id);
  // Hidden windows have no frame yet and report false.
  if (w == nullptr || !w->shown) {
    return false;
  }
  if (pixels != nullptr) {
    *pixels = w->pixels;
  }
  if (width != nullptr) {
    *width = w->width;
  }
  if (height != nullptr) {
    *height = w->height;
  }
  return true;
}

uint32_t HeadlessPixel(int id, int x, int y) {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  HeadlessWindow* w = FindById(r, id);
  if (w == nullptr || !w->shown || x < 0 || y < 0 || x >= w->width || y >= w->height) {
    // A value with its top byte set, which no 0x00RRGGBB pixel has, for unknown, hidden or
    // out-of-range requests.
    return 0xFFFFFFFFu;
  }
  return w->pixels[static_cast<size_t>(y) * w->width + x];
}

int HeadlessPresentCount(int id) {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  HeadlessWindow* w = FindById(r, id);
  // 0 for an unknown id, as for a window never presented.
  return w != nullptr ? w->presentCount : 0;
}

bool HeadlessWritePng(int id, const std::string& path) {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  HeadlessWindow* w = FindById(r, id);
  if (w == nullptr || !w->shown) {
    return false;
  }
  // The stride is the width because frames are stored packed.
  return WritePixelsPng(w->pixels.data(), w->width, w->height, w->width, path.c_str());
}

std::vector<std::string> HeadlessOpenedAddresses() {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.opened;
}

std::string HeadlessLastOpenedAddress() {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Empty when nothing was opened.
  return r.opened.empty() ? std::string() : r.opened.back();
}

void HeadlessSetOpenerWorks(bool works) {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.openerWorks = works;
}

void HeadlessSetClipboard(const std::string& utf8) {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.clipboard = utf8;
}

void HeadlessSetPrimary(const std::string& utf8) {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.primary = utf8;
}

std::string HeadlessPrimary() {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.primary;
}

std::string HeadlessStartFailure() {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.startFailure;
}

std::string HeadlessClipboard() {
  HeadlessRecord& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.clipboard;
}
