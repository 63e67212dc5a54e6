// The program on the SDL host, timed from the inside: how long from an event
// to the pixels on the X server.
//
//   kadenzo_present_bench [ticks] [resizes]   (defaults 40 and 12; both even)
// runs at 657 x 335 and then at 1920 x 1080, and times four cases:
//   chart:  a tick that repaints the chart (the birth year is changed before
//           each tick), from the moment the host's wait ends at the timer's
//           deadline;
//   caret:  a tick that blinks the caret of the focused field, timed the same way;
//   type:   one typed character (Backspace, then a digit) in the birth year,
//           from the moment the layer takes the first key;
//   resize: the window grows by one row, from the moment the host hands the
//           layer the server's new size.
// Every timed span ends when the present is done and XSync has returned: the
// server has the pixels. Each case takes turns between two ways of presenting,
// so that both see the same machine:
//   part:  the host gets the changed rectangle (what the layer does);
//   whole: the host gets the whole picture, as it did before only the changed
//          part was presented.
// A resize presents the whole picture either way: its part/whole ratio shows
// how noisy the run was. Prints, per size and case, the median of each way
// (ms: event to pixels, present_ms: the present alone, area_px: the pixels the
// host was asked to send) and the ratios part / whole; first a line saying
// whether the server offers MIT-SHM and whether SDL took it. Runs on the X
// display in DISPLAY, best without a window manager. Depends on the program
// (kadenzo_app), the SDL host and Xlib.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "api/shell.h"
#include "host/host.h"
#include "sdl_host_internal.h"
#include "user/window_core.h"
#include "winapi.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Size {
  int width;
  int height;
};

constexpr Size SIZES[] = {{657, 335}, {1920, 1080}};
constexpr int MODES = 2;  // 0: part, 1: whole
const char* const MODE_NAMES[MODES] = {"part", "whole"};

enum Case { CHART, CARET, TYPE, RESIZE, CASES, NO_CASE = CASES };
const char* const CASE_NAMES[CASES] = {"chart", "caret", "type", "resize"};

struct Samples {
  std::vector<double> ms;         // event to pixels
  std::vector<double> presentMs;  // the present alone
  std::vector<double> area;       // pixels the host was asked to send
};

struct Bench {
  const Host* sdl;
  Host timed;
  int ticks;
  int resizes;
  HostWindow* dialog;
  std::deque<HostEvent> injected;
  // What is being timed, and since when.
  enum { NOTHING, TICK, TYPING, RESIZING } timing;
  Clock::time_point since;
  bool typingQueued;  // the next injected event starts a timed typing
  // Where the run is: size index, resize requests (timed and untimed) and
  // chart ticks done.
  int size;
  int resizesDone;
  int ticksDone;
  bool waitingForResize;
  char yearDigit;
  // Each case takes turns between the ways of presenting, afresh at each size.
  int turns[CASES];
  Samples samples[std::size(SIZES)][CASES][MODES];
  bool done;
  bool shmChecked;
  bool serverShm;
  bool sdlShm;
};

Bench bench;

double MsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

HostEvent Event(HostEventKind kind) {
  HostEvent e = {};
  e.kind = kind;
  e.window = bench.dialog;
  return e;
}

void Key(unsigned virtualKey) {
  HostEvent down = Event(HOST_EVENT_KEY_DOWN);
  down.virtualKey = virtualKey;
  bench.injected.push_back(down);
  HostEvent up = Event(HOST_EVENT_KEY_UP);
  up.virtualKey = virtualKey;
  bench.injected.push_back(up);
}

void Type(const char* text) {
  HostEvent e = Event(HOST_EVENT_TEXT);
  std::snprintf(e.text, sizeof e.text, "%s", text);
  bench.injected.push_back(e);
}

Display* X11DisplayOf(HostWindow* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window->window, &info) && info.subsystem == SDL_SYSWM_X11) {
    return info.info.x11.display;
  }
  return nullptr;
}

// Whether the server offers MIT-SHM, and whether SDL's window surface lives
// in a shared memory segment (shmat maps it as /SYSV...): SDL takes MIT-SHM
// only when the server offers it and the attach works.
void CheckShm(HostWindow* window) {
  bench.shmChecked = true;
  Display* display = X11DisplayOf(window);
  int opcode = 0;
  int event = 0;
  int error = 0;
  bench.serverShm = display && XQueryExtension(display, "MIT-SHM", &opcode, &event, &error);
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("/SYSV") != std::string::npos) {
      bench.sdlShm = true;
    }
  }
}

// Every timed resize grows the window by one row to the size asked for, as
// when the user drags it larger; an untimed one a row smaller comes before
// each. A window that grows needs new memory for its pixels, one that shrinks
// reuses what it had: timing both would mix two different costs.
bool TimedResize() {
  return bench.resizesDone % 2 == 1;
}

int ResizeHeight() {
  return SIZES[bench.size].height - (TimedResize() ? 0 : 1);
}

// The layer's length for a length in layer pixels asked of the server: on a
// scaled desktop the server's window is DeviceLength of it.
int RoundTrip(int length) {
  return LayerLength(DeviceLength(length, sdlHost.scale), sdlHost.scale);
}

// The next thing to do, once the last chart tick or resize is presented.
void Next() {
  const Size s = SIZES[bench.size];
  if (bench.resizesDone < 2 * bench.resizes) {
    SDL_SetWindowSize(bench.dialog->window, DeviceLength(s.width, sdlHost.scale),
                      DeviceLength(ResizeHeight(), sdlHost.scale));
    bench.waitingForResize = true;
    return;
  }
  if (bench.ticksDone < bench.ticks) {
    // A new birth year: the chart changes at the next tick.
    bench.yearDigit = bench.yearDigit == '3' ? '4' : '3';
    const char digit[2] = {bench.yearDigit, '\0'};
    Key(VK_BACK);
    Type(digit);
    bench.typingQueued = true;
    return;
  }
  bench.resizesDone = 0;
  bench.ticksDone = 0;
  std::fill(std::begin(bench.turns), std::end(bench.turns), 0);
  if (++bench.size == static_cast<int>(std::size(SIZES))) {
    bench.done = true;
    bench.injected.push_back(Event(HOST_EVENT_CLOSE));
    return;
  }
  Next();
}

// The case a present of the dialog ends, from what is being timed and what
// changed: a chart tick changes more than half the window's width, a caret's
// blink a few pixels.
Case CaseOf(const RECT* changed, int width) {
  const bool wide = changed == nullptr || changed->right - changed->left > width / 2;
  switch (bench.timing) {
    case Bench::RESIZING:
      return TimedResize() ? RESIZE : NO_CASE;
    case Bench::TYPING:
      return TYPE;
    case Bench::TICK:
      if (bench.resizesDone < 2 * bench.resizes) {
        return NO_CASE;
      }
      return wide ? CHART : CARET;
    case Bench::NOTHING:
      break;
  }
  return NO_CASE;
}

void TimedPresent(HostWindow* window, const uint32_t* pixels, int width, int height,
                  int stridePixels, const RECT* changed) {
  if (bench.dialog == nullptr) {
    // The first present is the main dialog's: type a birth date into it.
    bench.sdl->present(window, pixels, width, height, stridePixels, changed);
    bench.dialog = window;
    Type("10");
    Key(VK_TAB);
    Type("2");
    Key(VK_TAB);
    Type("2024");
    bench.yearDigit = '4';
    Next();
    return;
  }
  if (window != bench.dialog || bench.done) {
    bench.sdl->present(window, pixels, width, height, stridePixels, changed);
    return;
  }
  const Case c = CaseOf(changed, width);
  // Turns go part, whole, whole, part, ...: a drift of the machine's speed
  // during the run weighs on both alike.
  const int mode = c == NO_CASE ? 0 : (bench.turns[c] + 1) / 2 % MODES;
  const RECT* sent = mode == 0 ? changed : nullptr;
  const Clock::time_point presentStart = Clock::now();
  bench.sdl->present(window, pixels, width, height, stridePixels, sent);
  if (Display* display = X11DisplayOf(window)) {
    XSync(display, False);
  }
  const double ms = MsSince(bench.since);
  const double presentMs = MsSince(presentStart);
  if (!bench.shmChecked) {
    CheckShm(window);
  }
  const bool resized = bench.timing == Bench::RESIZING;
  bench.timing = Bench::NOTHING;
  if (c != NO_CASE) {
    ++bench.turns[c];
    Samples& samples = bench.samples[bench.size][c][mode];
    samples.ms.push_back(ms);
    samples.presentMs.push_back(presentMs);
    samples.area.push_back(sent == nullptr ? static_cast<double>(width) * height
                                           : static_cast<double>(sent->right - sent->left) *
                                                 (sent->bottom - sent->top));
  }
  if (resized) {
    ++bench.resizesDone;
    Next();
  } else if (c == CHART) {
    ++bench.ticksDone;
    Next();
  }
}

bool TimedWaitEvent(HostEvent* event, uint64_t deadlineMs) {
  if (!bench.injected.empty()) {
    *event = bench.injected.front();
    bench.injected.pop_front();
    if (bench.typingQueued) {
      bench.typingQueued = false;
      bench.timing = Bench::TYPING;
      bench.since = Clock::now();
    }
    return true;
  }
  const bool got = bench.sdl->waitEvent(event, deadlineMs);
  if (!got && deadlineMs != 0) {
    bench.timing = Bench::TICK;
    bench.since = Clock::now();
  } else if (got && event->kind == HOST_EVENT_RESIZE && event->window == bench.dialog &&
             bench.waitingForResize && event->x == RoundTrip(SIZES[bench.size].width) &&
             event->y == RoundTrip(ResizeHeight())) {
    bench.waitingForResize = false;
    bench.timing = Bench::RESIZING;
    bench.since = Clock::now();
  }
  return got;
}

double Median(std::vector<double> v) {
  if (v.empty()) {
    return -1;
  }
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

char moduleImage;

}  // namespace

int main(int argc, char** argv) {
  bench.ticks = ((argc > 1 ? std::max(1, std::atoi(argv[1])) : 40) + 1) / 2 * 2;
  bench.resizes = ((argc > 2 ? std::max(1, std::atoi(argv[2])) : 12) + 1) / 2 * 2;
  bench.sdl = SdlHost();
  bench.timed = *bench.sdl;
  bench.timed.present = TimedPresent;
  bench.timed.waitEvent = TimedWaitEvent;
  char error[256] = "";
  if (!bench.sdl->start(error, sizeof error)) {
    std::fprintf(stderr, "kadenzo_present_bench: the SDL host cannot start: %s\n", error);
    return 1;
  }
  SetCurrentHost(&bench.timed);
  char commandLine[] = "";
  WinMain(reinterpret_cast<HINSTANCE>(&moduleImage), nullptr, commandLine, SW_SHOWNORMAL);
  ResetWindowCore();
  bench.sdl->stop();
  if (!bench.done) {
    std::fprintf(stderr, "kadenzo_present_bench: the program ended before the run did\n");
    return 1;
  }
  std::printf("mit_shm server=%s sdl=%s\n", bench.serverShm ? "yes" : "no",
              bench.sdlShm ? "yes" : "no");
  for (size_t s = 0; s < std::size(SIZES); ++s) {
    for (int c = 0; c < CASES; ++c) {
      double ms[MODES];
      double present[MODES];
      double area[MODES];
      for (int m = 0; m < MODES; ++m) {
        const Samples& samples = bench.samples[s][c][m];
        ms[m] = Median(samples.ms);
        present[m] = Median(samples.presentMs);
        area[m] = Median(samples.area);
        std::printf("%dx%d %-6s %-5s ms=%.3f present_ms=%.3f area_px=%.0f n=%zu\n", SIZES[s].width,
                    SIZES[s].height, CASE_NAMES[c], MODE_NAMES[m], ms[m], present[m], area[m],
                    samples.ms.size());
      }
      std::printf("%dx%d %-6s part/whole ms=%.3f present=%.3f area=%.3f\n", SIZES[s].width,
                  SIZES[s].height, CASE_NAMES[c], ms[0] / ms[1], present[0] / present[1],
                  area[0] / area[1]);
    }
  }
  return 0;
}
