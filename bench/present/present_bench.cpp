// The program on the SDL host, timed from the inside: how long from a tick
// that changes the chart, and from a resize, to the pixels on the X server.
//
//   kadenzo_present_bench [ticks] [resizes]   (defaults 20 and 10; both even)
// prints, for 657 x 335 and 1920 x 1080, one line per way of presenting:
//   part:  the host gets the changed rectangle (what the layer does);
//   whole: the same frames, but the host gets the whole picture each time,
//          as it did before only the changed part was presented;
// taking turns tick by tick, so that both see the same machine; then the
// ratios part / whole. tick_ms runs from the tick to the pixels on the server,
// present_ms is the present alone (copy, send, XSync). A tick is timed from the moment the host's
// wait ends at a timer's deadline to the end of the present after it, which
// ends with XSync (the server has the pixels); a resize from the moment the
// host hands the layer the server's new size. The birth year is changed
// before each tick so that every tick repaints the chart. Runs on the X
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

struct Samples {
  std::vector<double> tickMs;
  std::vector<double> presentMs;  // of the ticks: the present alone
  std::vector<long> tickArea;     // pixels the host was asked to send
  std::vector<double> resizeMs;
};

struct Bench {
  const Host* sdl;
  Host timed;
  int ticks;
  int resizes;
  HostWindow* dialog;
  std::deque<HostEvent> injected;
  // What is being timed, and since when.
  enum { NOTHING, TICK, RESIZE } timing;
  Clock::time_point since;
  // Where the run is: size index, resizes and ticks done; the mode takes
  // turns with each tick and resize.
  int size;
  int mode;
  int resizesDone;
  int ticksDone;
  bool typed;
  bool waitingForResize;
  char yearDigit;
  Samples samples[std::size(SIZES)][MODES];
  bool done;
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

void XSyncWindow(HostWindow* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window->window, &info) && info.subsystem == SDL_SYSWM_X11) {
    XSync(info.info.x11.display, False);
  }
}

int ResizeHeight() {
  return SIZES[bench.size].height - (bench.resizesDone + 1) % 2;
}

// The next thing to do, once the last timed present is done.
void Next() {
  const Size s = SIZES[bench.size];
  if (bench.resizesDone < bench.resizes) {
    bench.mode = bench.resizesDone % 2;
    // Alternate two heights so that every request is a real resize; an even
    // count ends at the size asked for.
    SDL_SetWindowSize(bench.dialog->window, s.width, ResizeHeight());
    bench.waitingForResize = true;
    return;
  }
  if (bench.ticksDone < bench.ticks) {
    bench.mode = bench.ticksDone % 2;
    // A new birth year: the chart changes at the next tick.
    bench.yearDigit = bench.yearDigit == '3' ? '4' : '3';
    const char digit[2] = {bench.yearDigit, '\0'};
    Key(VK_BACK);
    Type(digit);
    return;
  }
  bench.resizesDone = 0;
  bench.ticksDone = 0;
  if (++bench.size == static_cast<int>(std::size(SIZES))) {
    bench.done = true;
    bench.injected.push_back(Event(HOST_EVENT_CLOSE));
    return;
  }
  Next();
}

void TimedPresent(HostWindow* window, const uint32_t* pixels, int width, int height,
                  int stridePixels, const RECT* changed) {
  const Clock::time_point presentStart = Clock::now();
  const RECT* sent = bench.mode == 0 ? changed : nullptr;
  bench.sdl->present(window, pixels, width, height, stridePixels, sent);
  if (bench.dialog == nullptr) {
    // The first present is the main dialog's: type a birth date into it.
    bench.dialog = window;
    Type("10");
    Key(VK_TAB);
    Type("2");
    Key(VK_TAB);
    Type("2024");
    bench.yearDigit = '4';
    bench.since = Clock::now();
    Next();
    return;
  }
  if (window != bench.dialog || bench.done) {
    return;
  }
  XSyncWindow(window);
  const double ms = MsSince(bench.since);
  const double presentMs = MsSince(presentStart);
  Samples& samples = bench.samples[bench.size][bench.mode];
  const auto timing = bench.timing;
  bench.timing = Bench::NOTHING;
  if (timing == Bench::RESIZE) {
    samples.resizeMs.push_back(ms);
    ++bench.resizesDone;
    Next();
  } else if (timing == Bench::TICK && bench.resizesDone == bench.resizes &&
             (changed == nullptr || changed->right - changed->left > width / 2)) {
    // A caret's blink is a tick too, but a few pixels wide: only the chart's
    // repaint counts.
    samples.tickMs.push_back(ms);
    samples.presentMs.push_back(presentMs);
    samples.tickArea.push_back(sent == nullptr ? static_cast<long>(width) * height
                                               : static_cast<long>(sent->right - sent->left) *
                                                     (sent->bottom - sent->top));
    ++bench.ticksDone;
    Next();
  }
}

bool TimedWaitEvent(HostEvent* event, uint64_t deadlineMs) {
  if (!bench.injected.empty()) {
    *event = bench.injected.front();
    bench.injected.pop_front();
    return true;
  }
  const bool got = bench.sdl->waitEvent(event, deadlineMs);
  if (!got && deadlineMs != 0) {
    bench.timing = Bench::TICK;
    bench.since = Clock::now();
  } else if (got && event->kind == HOST_EVENT_RESIZE && event->window == bench.dialog &&
             bench.waitingForResize && event->x == SIZES[bench.size].width &&
             event->y == ResizeHeight()) {
    bench.waitingForResize = false;
    bench.timing = Bench::RESIZE;
    bench.since = Clock::now();
  }
  return got;
}

double Median(std::vector<double> v) {
  if (v.empty()) {
    return -1;
  }
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

long MedianArea(std::vector<long> v) {
  if (v.empty()) {
    return -1;
  }
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

char moduleImage;

}  // namespace

int main(int argc, char** argv) {
  bench.ticks = ((argc > 1 ? std::max(1, std::atoi(argv[1])) : 20) + 1) / 2 * 2;
  bench.resizes = ((argc > 2 ? std::max(1, std::atoi(argv[2])) : 10) + 1) / 2 * 2;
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
  for (size_t s = 0; s < std::size(SIZES); ++s) {
    double tick[MODES];
    double present[MODES];
    double resize[MODES];
    long area[MODES];
    for (int m = 0; m < MODES; ++m) {
      const Samples& samples = bench.samples[s][m];
      tick[m] = Median(samples.tickMs);
      present[m] = Median(samples.presentMs);
      resize[m] = Median(samples.resizeMs);
      area[m] = MedianArea(samples.tickArea);
      std::printf(
          "%dx%d %-5s tick_ms=%.3f present_ms=%.3f tick_area_px=%ld resize_ms=%.3f ticks=%zu "
          "resizes=%zu\n",
          SIZES[s].width, SIZES[s].height, MODE_NAMES[m], tick[m], present[m], area[m], resize[m],
          samples.tickMs.size(), samples.resizeMs.size());
    }
    std::printf("%dx%d part/whole tick=%.2f present=%.2f area=%.2f resize=%.2f\n", SIZES[s].width,
                SIZES[s].height, tick[0] / tick[1], present[0] / present[1],
                static_cast<double>(area[0]) / static_cast<double>(area[1]), resize[0] / resize[1]);
  }
  return 0;
}
