// Measures a windowed program from the outside, on the X display in DISPLAY:
// the time from starting it to its first frame on screen, the processor time
// it uses while idle, and its peak resident memory.
//
//   kadenzo_frame_watch <idle-seconds> <program> [args...]
// prints one line:
//   first_frame_ms=<n> first_frame_cpu_ms=<n> idle_cpu_ms=<n> idle_thread_ms=<n>
//   idle_seconds=<n> peak_rss_kb=<n>
// idle_cpu_ms counts every thread in clock ticks (10 ms); idle_thread_ms is
// the main thread to the nanosecond.
// "First frame" is the moment the pixel at (PROBE_X, PROBE_Y) of the program's
// newest mapped top-level window is no longer black: both kadenzo and the
// minimal program paint the dialog face there first. The X server must show
// black where nothing was drawn (Xvfb -br) and run no window manager, so the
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

constexpr int PROBE_X = 3;
constexpr int PROBE_Y = 3;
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

// Processor time of the main thread in milliseconds, to the nanosecond:
// unlike wall time it barely changes when other processes load the machine.
double ThreadCpuMs(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = -1e6;
  file >> nanoseconds;
  return nanoseconds / 1e6;
}

bool ShowsPicture(Display* display, Window window) {
  XImage* image = XGetImage(display, window, PROBE_X, PROBE_Y, 1, 1, AllPlanes, ZPixmap);
  if (!image) {
    return false;
  }
  const bool painted = (XGetPixel(image, 0, 0) & 0xFFFFFF) != 0;
  XDestroyImage(image);
  return painted;
}

// Asks the program to end, and makes it if it has not after a while.
void EndProgram(pid_t pid) {
  kill(pid, SIGTERM);
  int status = 0;
  for (int tries = 0; tries < 300; ++tries) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      return;
    }
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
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
  double frameCpuMs = -1;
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
    if (mapped != 0 && ShowsPicture(display, mapped)) {
      frameMs = MsSince(start);
      frameCpuMs = ThreadCpuMs(pid);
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

  double idleCpuMs = -1;
  double idleThreadMs = -1;
  if (frameMs >= 0 && idleSeconds > 0) {
    // Let start-up work finish before idling is measured.
    sleep(1);
    const long before = CpuMs(pid);
    const double threadBefore = ThreadCpuMs(pid);
    sleep(static_cast<unsigned>(idleSeconds));
    idleCpuMs = static_cast<double>(CpuMs(pid) - before);
    idleThreadMs = ThreadCpuMs(pid) - threadBefore;
  }
  const long peakKb = PeakRssKb(pid);
  EndProgram(pid);
  XCloseDisplay(display);
  if (frameMs < 0) {
    std::fprintf(stderr, "kadenzo_frame_watch: no frame from %s within %d ms\n", argv[2],
                 FRAME_TIMEOUT_MS);
    return 1;
  }
  std::printf(
      "first_frame_ms=%.1f first_frame_cpu_ms=%.1f idle_cpu_ms=%.0f idle_thread_ms=%.2f "
      "idle_seconds=%d peak_rss_kb=%ld\n",
      frameMs, frameCpuMs, idleCpuMs, idleThreadMs, idleSeconds, peakKb);
  return 0;
}
