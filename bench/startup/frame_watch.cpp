// Measures a windowed program from the outside, on the X display in DISPLAY:
// the time from starting it to its first frame on screen, the processor time
// it uses while idle, and its peak resident memory.
//
//   kadenzo_frame_watch <idle-seconds> <program> [args...]
// prints one line:
//   first_frame_ms=<n> idle_cpu_ms=<n> idle_seconds=<n> peak_rss_kb=<n>
// "First frame" is the moment the pixel at (FACE_X, FACE_Y) of the program's
// newest mapped top-level window shows the dialog face colour; both kadenzo and
// the minimal program paint it there first. The X server must give windows
// without a background black (Xvfb -br) and run no window manager, so the
// program's window is a direct child of the root. The program is ended with
// SIGTERM afterwards. Linux only (/proc). Depends on Xlib.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

extern char** environ;

namespace {

constexpr unsigned long FACE = 0xD4D0C8;
constexpr int FACE_X = 3;
constexpr int FACE_Y = 3;
constexpr int FRAME_TIMEOUT_MS = 20000;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// User plus system time of a process, in milliseconds.
long CpuMs(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(file, line);
  // The command name may hold spaces; fields continue after its ')'.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) {
    return -1;
  }
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  long utime = 0;
  long stime = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) {
      utime = std::stol(field);
    } else if (index == 15) {
      stime = std::stol(field);
      break;
    }
  }
  return (utime + stime) * 1000 / sysconf(_SC_CLK_TCK);
}

long PeakRssKb(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      return std::atol(line.c_str() + 6);
    }
  }
  return -1;
}

bool ShowsFace(Display* display, Window window) {
  XImage* image = XGetImage(display, window, FACE_X, FACE_Y, 1, 1, AllPlanes, ZPixmap);
  if (!image) {
    return false;
  }
  const bool face = (XGetPixel(image, 0, 0) & 0xFFFFFF) == FACE;
  XDestroyImage(image);
  return face;
}

// Ignores errors about windows that went away between map and image.
int IgnoreError(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: kadenzo_frame_watch <idle-seconds> <program> [args...]\n");
    return 2;
  }
  const int idleSeconds = std::atoi(argv[1]);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "kadenzo_frame_watch: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreError);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
    std::fprintf(stderr, "kadenzo_frame_watch: cannot start %s\n", argv[2]);
    return 2;
  }

  Window mapped = 0;
  double frameMs = -1;
  while (MsSince(start) < FRAME_TIMEOUT_MS) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      // The newest mapped window counts: SDL may map a window, then replace
      // it by one fit for OpenGL.
      if (event.type == MapNotify && !event.xmap.override_redirect) {
        mapped = event.xmap.window;
      }
    }
    if (mapped != 0 && ShowsFace(display, mapped)) {
      frameMs = MsSince(start);
      break;
    }
    // Until the window is mapped, sleep on the connection; then look at the
    // pixel every half millisecond.
    pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    if (mapped == 0) {
      poll(&fd, 1, 5);
    } else {
      usleep(500);
    }
  }

  long idleCpuMs = -1;
  if (frameMs >= 0 && idleSeconds > 0) {
    // Let start-up work finish before idling is measured.
    sleep(1);
    const long before = CpuMs(pid);
    sleep(static_cast<unsigned>(idleSeconds));
    idleCpuMs = CpuMs(pid) - before;
  }
  const long peakKb = PeakRssKb(pid);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  XCloseDisplay(display);
  if (frameMs < 0) {
    std::fprintf(stderr, "kadenzo_frame_watch: no frame from %s within %d ms\n", argv[2],
                 FRAME_TIMEOUT_MS);
    return 1;
  }
  std::printf("first_frame_ms=%.1f idle_cpu_ms=%ld idle_seconds=%d peak_rss_kb=%ld\n", frameMs,
              idleCpuMs, idleSeconds, peakKb);
  return 0;
}
