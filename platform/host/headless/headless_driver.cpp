// The headless host's test driver (headless.h): the person at the desktop,
// played by a test. It queues input for the program, moves the virtual clock,
// and reads back windows, pixels, the clipboard and what the program asked of
// the desktop. Linked into tests only, never into the program.
// Depends on headless_internal.h, gdi/png_writer.h and the C++ threads.
#include "headless.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gdi/png_writer.h"
#include "headless_internal.h"

using headless::DefaultLocalAtZero;
using headless::Desktop;
using headless::Event;
using headless::FindById;
using headless::LocalMs;
using headless::OnProgramThread;
using headless::TheDesktop;
using headless::ToHost;
using headless::VirtualWindow;

namespace {

// Lets the program run until it is idle again (or ends). Returns at once in
// direct mode, after the program ended, and when called from the program.
void WaitForIdle(Desktop& r, std::unique_lock<std::mutex>& lock) {
  // Returns at once when no program thread runs, which is direct mode or after the program has
  // ended, and when called from the program thread itself, since that thread would otherwise wait
  // on its own idleness forever.
  if (!r.running || OnProgramThread(r)) {
    return;
  }
  // Clearing idle before notifying keeps the wait below from seeing a stale true left over from
  // the last time the program was idle. Only HostWaitEvent sets it back to true, once it finds no
  // events, no calls and a deadline beyond the limit.
  r.idle = false;
  r.changed.notify_all();
  r.changed.wait(lock, [&r] { return r.idle || !r.running; });
}

// Queues events for the program and lets it handle them. After the program
// has ended they are dropped: nothing is left to read them.
void Deliver(const std::vector<HostEvent>& events) {
  Desktop& r = TheDesktop();
  std::unique_lock<std::mutex> lock(r.mutex);
  // Before any HeadlessStart (direct mode) the events still queue, so a test that pumps messages
  // itself reads them from HostWaitEvent.
  if (r.started && !r.running) {
    return;
  }
  for (const HostEvent& e : events) {
    r.events.push_back(e);
  }
  WaitForIdle(r, lock);
}
HostWindow* ActiveHostWindow(Desktop& r) {
  // An activeId of 0 or a destroyed window gives nullptr, so key events built from it name no
  // window.
  VirtualWindow* w = FindById(r, r.activeId);
  return w != nullptr ? ToHost(w) : nullptr;
}
HostEvent KeyEvent(HostEventKind kind, unsigned virtualKey, unsigned modifiers) {
  Desktop& r = TheDesktop();
  HostWindow* active;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    // The active window is read when the event is built. HeadlessKey builds both of its events
    // before delivering either, so the down and the up go to the same window.
    active = ActiveHostWindow(r);
  }
  HostEvent e = Event(kind, active);
  e.virtualKey = virtualKey;
  e.modifiers = modifiers;
  return e;
}

bool MouseEvents(int id, std::vector<HostEvent> events) {
  Desktop& r = TheDesktop();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    // An unknown id returns false and delivers nothing. Otherwise every event is stamped with this
    // window's handle before the lock is dropped, because Deliver takes the mutex again.
    VirtualWindow* w = FindById(r, id);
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

HostEvent MouseEvent(HostEventKind kind, int x, int y, unsigned modifiers, int button = 1) {
  // The event names no window here; MouseEvents sets it. Button 1 is the default, 3 is used by
  // right clicks and 2 by middle clicks.
  HostEvent e = Event(kind, nullptr);
  e.x = x;
  e.y = y;
  e.button = button;
  e.modifiers = modifiers;
  return e;
}

}  // namespace

void HeadlessReset() {
  // Ends and joins any program thread first, so no program runs while the state below is cleared.
  // nextId is left alone, so window ids stay unique across resets.
  HeadlessFinish();
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.events.clear();
  r.calls.clear();
  r.now = 0;
  r.limit = 0;
  r.localAtZero = DefaultLocalAtZero();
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
  // Installs the headless host, so later host calls in the test reach this desktop.
  SetCurrentHost(HeadlessHost());
}

void HeadlessStart(std::function<int()> program) {
  HeadlessFinish();
  Desktop& r = TheDesktop();
  std::unique_lock<std::mutex> lock(r.mutex);
  // started and running are set before the thread exists, so a Deliver or Advance from another
  // thread already sees a running program.
  r.started = true;
  r.running = true;
  r.idle = false;
  r.exitCode = -1;
  r.program = std::thread([program = std::move(program)] {
    Desktop& record = TheDesktop();
    {
      std::lock_guard<std::mutex> guard(record.mutex);
      // programId is stored under the mutex before program() runs, so OnProgramThread is true for
      // every host call the program makes.
      record.programId = std::this_thread::get_id();
    }
    int code = program();
    std::lock_guard<std::mutex> guard(record.mutex);
    record.exitCode = code;
    record.running = false;
    record.changed.notify_all();
  });
  // Returns once the program first waits with nothing to do, or once it has ended without waiting.
  r.changed.wait(lock, [&r] { return r.idle || !r.running; });
}

bool HeadlessProgramRunning() {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.running;
}

int HeadlessFinish() {
  Desktop& r = TheDesktop();
  std::unique_lock<std::mutex> lock(r.mutex);
  // With no thread to join this returns the stored code. That is -1 after a reset, and the
  // program's code after an earlier finish.
  if (!r.program.joinable()) {
    return r.exitCode;
  }
  if (r.running) {
    // The quit event goes first; the close events are a fallback for a program still running after
    // it.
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
  // The thread's last step takes the mutex to store its exit code, so the lock must be released
  // before join or the two would deadlock.
  lock.unlock();
  r.program.join();
  return r.exitCode;
}

int HeadlessExitCode() {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.exitCode;
}

void HeadlessRun(const std::function<void()>& code) {
  Desktop& r = TheDesktop();
  std::unique_lock<std::mutex> lock(r.mutex);
  // In direct mode, or from the program thread, code runs right away on the calling thread.
  // Otherwise it is queued; HostWaitEvent runs one queued call outside the lock and returns false,
  // and WaitForIdle returns once the program is idle again.
  if (!r.running || OnProgramThread(r)) {
    lock.unlock();
    code();
    return;
  }
  r.calls.push_back(code);
  WaitForIdle(r, lock);
}

void HeadlessAdvance(uint64_t ms) {
  Desktop& r = TheDesktop();
  std::unique_lock<std::mutex> lock(r.mutex);
  // After the program has ended the clock stays frozen.
  if (r.started && !r.running) {
    return;
  }
  if (!r.running) {
    // In direct mode the clock jumps at once, and limit follows it so no allowance is left over.
    r.now += ms;
    r.limit = r.now;
    return;
  }
  // The program's HostWaitEvent moves now to each deadline that falls within limit. For example,
  // with now 1000 and ms 500 the limit is 1500. A wait for 1200 sets now to 1200 and returns; a
  // later wait for 2000 sets now to 1500 and goes idle.
  r.limit = r.now + ms;
  WaitForIdle(r, lock);
}

uint64_t HeadlessNow() {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.now;
}

void HeadlessSetLocalTime(const SYSTEMTIME& time) {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Subtracting now makes HostLocalTime return exactly the given time at this moment, with later
  // advances counted from it. For example, with now at 5000, localAtZero lies 5 seconds before the
  // given time.
  r.localAtZero = LocalMs(time) - static_cast<int64_t>(r.now);
}

std::vector<HeadlessWindowInfo> HeadlessWindows() {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  // The list is a copy taken under the lock, so callers can read it while the program changes its
  // windows.
  std::vector<HeadlessWindowInfo> list;
  for (auto& w : r.windows) {
    list.push_back(HeadlessWindowInfo{w->id, w->title, w->width, w->height, w->minWidth,
                                      w->minHeight, w->resizable, w->shown, w->ownerId, w->popup,
                                      w->x, w->y});
  }
  return list;
}

bool HeadlessFindWindow(const std::string& utf8Title, HeadlessWindowInfo* info) {
  // Windows are checked in creation order, and the first exact title match wins.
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
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.activeId;
}

bool HeadlessActivate(int id) {
  Desktop& r = TheDesktop();
  std::vector<HostEvent> events;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    VirtualWindow* next = FindById(r, id);
    if (next == nullptr) {
      return false;
    }
    VirtualWindow* previous = FindById(r, r.activeId);
    // Activating the window that is already active sends no focus events.
    if (previous == next) {
      return true;
    }
    if (previous != nullptr) {
      HostEvent lost = Event(HOST_EVENT_FOCUS, ToHost(previous));
      // In a focus event, x is 0 when the keyboard is lost and 1 when it is gained. The window
      // losing it is sent first.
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

void HeadlessType(const std::string& utf8) {
  std::vector<HostEvent> events;
  size_t i = 0;
  while (i < utf8.size()) {
    // Each text event targets the window that is active when this loop runs.
    HostEvent e = KeyEvent(HOST_EVENT_TEXT, 0, 0);
    size_t n = 0;
    // Whole characters only, so that no event ends inside one.
    while (i + n < utf8.size()) {
      size_t length = 1;
      unsigned char c = static_cast<unsigned char>(utf8[i + n]);
      // Lead bytes from 0xF0 up count as 4 bytes, from 0xE0 as 3 and from 0xC0 as 2. Any other
      // byte counts as 1.
      if (c >= 0xF0) {
        length = 4;
      } else if (c >= 0xE0) {
        length = 3;
      } else if (c >= 0xC0) {
        length = 2;
      }
      // A character that would overflow the buffer is left for the next event; one space stays
      // free for the terminator.
      if (n + length > HOST_TEXT_SIZE - 1) {
        break;
      }
      n += length;
    }
    // When not even the first character fits, the rest of the string is dropped.
    if (n == 0) {
      break;
    }
    // take is below n only when the last lead byte promises more bytes than the string holds, so
    // the copy never reads past its end.
    size_t take = std::min(n, utf8.size() - i);
    std::memcpy(e.text, utf8.data() + i, take);
    e.text[take] = '\0';
    events.push_back(e);
    i += take;
  }
  Deliver(events);
}

bool HeadlessHotKey(unsigned modifiers, unsigned virtualKey) {
  // Only a combination the program grabbed through HostGrabHotKey is delivered. Any other returns
  // false and sends nothing.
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
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.refuseGrabs = refuse;
}

void HeadlessHoldElsewhere(unsigned modifiers, unsigned virtualKey) {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.heldElsewhere.emplace_back(modifiers, virtualKey);
}

bool HeadlessIsGrabbed(unsigned modifiers, unsigned virtualKey) {
  Desktop& r = TheDesktop();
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
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.beeps;
}

bool HeadlessClick(int id, int x, int y, unsigned modifiers) {
  return MouseEvents(id, {MouseEvent(HOST_EVENT_MOUSE_DOWN, x, y, modifiers),
                          MouseEvent(HOST_EVENT_MOUSE_UP, x, y, modifiers)});
}

bool HeadlessDoubleClick(int id, int x, int y) {
  return MouseEvents(
      id, {MouseEvent(HOST_EVENT_MOUSE_DOWN, x, y, 0), MouseEvent(HOST_EVENT_MOUSE_UP, x, y, 0),
           MouseEvent(HOST_EVENT_MOUSE_DOWN, x, y, 0), MouseEvent(HOST_EVENT_MOUSE_UP, x, y, 0)});
}

bool HeadlessDrag(int id, int fromX, int fromY, int toX, int toY, unsigned modifiers) {
  HostEvent move = MouseEvent(HOST_EVENT_MOUSE_MOVE, toX, toY, modifiers);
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
  // Button 0 marks a move with no button held, unlike the drag's move.
  move.button = 0;
  return MouseEvents(id, {move});
}

bool HeadlessMouseUp(int id, int x, int y, unsigned modifiers) {
  return MouseEvents(id, {MouseEvent(HOST_EVENT_MOUSE_UP, x, y, modifiers)});
}

bool HeadlessResize(int id, int width, int height) {
  HostEvent e = Event(HOST_EVENT_RESIZE, nullptr);
  // A negative size is clamped to 0.
  e.x = std::max(width, 0);
  e.y = std::max(height, 0);
  {
    Desktop& r = TheDesktop();
    std::lock_guard<std::mutex> lock(r.mutex);
    VirtualWindow* w = FindById(r, id);
    // This check runs under the lock; MouseEvents looks the window up again, so a window destroyed
    // in between still returns false.
    if (w == nullptr || !w->resizable) {
      return false;
    }
  }
  return MouseEvents(id, {e});
}

bool HeadlessClose(int id) {
  return MouseEvents(id, {Event(HOST_EVENT_CLOSE, nullptr)});
}

bool HeadlessExpose(int id) {
  return MouseEvents(id, {Event(HOST_EVENT_EXPOSE, nullptr)});
}

bool HeadlessPixels(int id, std::vector<uint32_t>* pixels, int* width, int* height) {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  VirtualWindow* w = FindById(r, id);
  // A window counts as shown once its first present has given it pixels, so windows that were
  // never presented return false.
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
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  VirtualWindow* w = FindById(r, id);
  // Out-of-range or unshown windows return the all-ones value instead of reading outside pixels.
  if (w == nullptr || !w->shown || x < 0 || y < 0 || x >= w->width || y >= w->height) {
    return 0xFFFFFFFFu;
  }
  // Rows are stored tightly, width pixels each. For example, with width 100 the pixel at (3, 2) is
  // index 203.
  return w->pixels[static_cast<size_t>(y) * w->width + x];
}

int HeadlessPresentCount(int id) {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  VirtualWindow* w = FindById(r, id);
  // An unknown id reads as 0, the same as a window that was never presented.
  return w != nullptr ? w->presentCount : 0;
}

RECT HeadlessLastPresentedRect(int id) {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  VirtualWindow* w = FindById(r, id);
  return w != nullptr ? w->lastPresented : RECT{0, 0, 0, 0};
}

bool HeadlessWritePng(int id, const std::string& path) {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  VirtualWindow* w = FindById(r, id);
  if (w == nullptr || !w->shown) {
    return false;
  }
  // The stride passed equals the width, because HostPresent stores rows with no padding.
  return WritePixelsPng(w->pixels.data(), w->width, w->height, w->width, path.c_str());
}

std::vector<std::string> HeadlessOpenedAddresses() {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.opened;
}

std::string HeadlessLastOpenedAddress() {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  // An empty string means no address was opened since the reset.
  return r.opened.empty() ? std::string() : r.opened.back();
}

void HeadlessSetOpenerWorks(bool works) {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.openerWorks = works;
}

void HeadlessSetClipboard(const std::string& utf8) {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.clipboard = utf8;
}

void HeadlessSetPrimary(const std::string& utf8) {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.primary = utf8;
}

std::string HeadlessPrimary() {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.primary;
}

std::string HeadlessStartFailure() {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.startFailure;
}

std::string HeadlessClipboard() {
  Desktop& r = TheDesktop();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.clipboard;
}
