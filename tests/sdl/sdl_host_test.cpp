// The SDL host in a real X server (Xvfb, started by with_xvfb.sh): windows,
// pixels, input from xdotool, global hot keys, waiting, clipboard and the
// opener. A second X connection of the test's own looks at what the server
// really holds: window geometry, properties, pixels and focus.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "api/user.h"
#include "host/host.h"
#include "sdl_host_internal.h"

extern char** environ;

namespace {

constexpr uint32_t RED = 0xFF0000;
constexpr uint32_t BLUE = 0x0000FF;
constexpr uint32_t GREEN = 0x00FF00;
constexpr uint32_t FACE = 0xD4D0C8;  // (212, 208, 200), the host's gap colour
constexpr int EVENT_TIMEOUT_MS = 3000;

const char* Utf8(const char8_t* text) {
  return reinterpret_cast<const char*>(text);
}

// Runs a shell command line (xdotool mostly) and returns its exit code.
int RunCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts a shell command line without waiting; returns its process id.
pid_t Spawn(const std::string& command) {
  pid_t pid = 0;
  const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
    return -1;
  }
  return pid;
}

void Reap(pid_t pid) {
  if (pid > 0) {
    int status = 0;
    waitpid(pid, &status, 0);
  }
}

// How often the process gave up the processor: a blocked wait does so once,
// a loop that polls or sleeps in slices once per slice.
long ContextSwitches() {
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_nvcsw + usage.ru_nivcsw;
}

class SdlHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = SdlHost();
    char error[256] = "";
    ASSERT_TRUE(host->start(error, sizeof(error))) << error;
    probe = XOpenDisplay(nullptr);
    ASSERT_NE(probe, nullptr);
  }

  void TearDown() override {
    host->stop();
    if (probe) {
      XCloseDisplay(probe);
    }
  }

  Window XWindowOf(HostWindow* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(SdlWindowOf(window), &info) || info.subsystem != SDL_SYSWM_X11) {
      return 0;
    }
    return info.info.x11.window;
  }

  // A shown window filled with one colour.
  // A window shown with its first present; activated on showing when asked,
  // as the layer asks for its message boxes.
  HostWindow* ShownWindow(int width, int height, bool resizable = true, HostWindow* owner = nullptr,
                          uint32_t colour = RED, bool activate = false) {
    HostWindow* window = host->createWindow("test", width, height, resizable, owner);
    if (window) {
      if (activate) {
        host->activateWindow(window);
      }
      std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, colour);
      host->present(window, pixels.data(), width, height, width, nullptr);
    }
    return window;
  }

  // Waits for the first event that match accepts; the others are dropped.
  bool WaitFor(const std::function<bool(const HostEvent&)>& match, HostEvent* found,
               int timeoutMs = EVENT_TIMEOUT_MS) {
    const uint64_t deadline = host->nowMs() + static_cast<uint64_t>(timeoutMs);
    HostEvent event;
    while (host->waitEvent(&event, deadline)) {
      if (match(event)) {
        if (found) {
          *found = event;
        }
        return true;
      }
    }
    return false;
  }

  bool WaitForKind(HostEventKind kind, HostEvent* found, int timeoutMs = EVENT_TIMEOUT_MS) {
    return WaitFor([kind](const HostEvent& e) { return e.kind == kind; }, found, timeoutMs);
  }

  // Gives a host window the keyboard, as a click on it would, and waits until
  // the host has seen that (it may have had it already).
  void Focus(HostWindow* window) {
    XSetInputFocus(probe, XWindowOf(window), RevertToParent, CurrentTime);
    XSync(probe, False);
    const uint64_t deadline = host->nowMs() + EVENT_TIMEOUT_MS;
    HostEvent event;
    while (SDL_GetKeyboardFocus() != SdlWindowOf(window) && host->nowMs() < deadline) {
      host->waitEvent(&event, host->nowMs() + 20);
    }
    ASSERT_EQ(SDL_GetKeyboardFocus(), SdlWindowOf(window));
  }

  uint32_t PixelAt(Window window, int x, int y) {
    XSync(probe, False);
    XImage* image = XGetImage(probe, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) {
      return 0xFFFFFFFF;
    }
    const uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }

  // The window's origin on the root window.
  void RootPosition(Window window, int* x, int* y) {
    Window child = 0;
    XTranslateCoordinates(probe, window, DefaultRootWindow(probe), 0, 0, x, y, &child);
  }

  const Host* host = nullptr;
  Display* probe = nullptr;
};

TEST_F(SdlHostTest, WindowCarriesTitleSizeAndPixelsCentred) {
  const char* title = Utf8(u8"Программа расчета биоритмов");
  HostWindow* window = host->createWindow(title, 240, 130, true, nullptr);
  ASSERT_NE(window, nullptr);
  // Two colours side by side in a buffer with padding at each row's end.
  constexpr int STRIDE = 256;
  std::vector<uint32_t> pixels(STRIDE * 130, GREEN);
  for (int y = 0; y < 130; ++y) {
    for (int x = 0; x < 240; ++x) {
      pixels[y * STRIDE + x] = x < 120 ? RED : BLUE;
    }
  }
  host->present(window, pixels.data(), 240, 130, STRIDE, nullptr);
  const Window xwindow = XWindowOf(window);
  ASSERT_NE(xwindow, 0u);

  XWindowAttributes attributes = {};
  XGetWindowAttributes(probe, xwindow, &attributes);
  EXPECT_EQ(attributes.width, 240);
  EXPECT_EQ(attributes.height, 130);
  EXPECT_EQ(attributes.map_state, IsViewable);
  int x = 0;
  int y = 0;
  RootPosition(xwindow, &x, &y);
  EXPECT_NEAR(x, (DisplayWidth(probe, DefaultScreen(probe)) - 240) / 2, 1);
  EXPECT_NEAR(y, (DisplayHeight(probe, DefaultScreen(probe)) - 130) / 2, 1);

  EXPECT_EQ(PixelAt(xwindow, 0, 0), RED);
  EXPECT_EQ(PixelAt(xwindow, 119, 129), RED);
  EXPECT_EQ(PixelAt(xwindow, 120, 0), BLUE);
  EXPECT_EQ(PixelAt(xwindow, 239, 129), BLUE);

  const Atom netWmName = XInternAtom(probe, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(probe, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(probe, xwindow, netWmName, 0, 1024, False, utf8, &type, &format,
                               &count, &after, &data),
            Success);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), count), title);
  XFree(data);

  // WM_NAME too, for window managers and tools that read only that.
  XTextProperty name = {};
  ASSERT_TRUE(XGetWMName(probe, xwindow, &name));
  char** list = nullptr;
  int listCount = 0;
  ASSERT_EQ(Xutf8TextPropertyToTextList(probe, &name, &list, &listCount), Success);
  ASSERT_EQ(listCount, 1);
  EXPECT_STREQ(list[0], title);
  XFreeStringList(list);
  XFree(name.value);
}

TEST_F(SdlHostTest, SmallerPictureLeavesDialogFaceNotGarbage) {
  HostWindow* window = host->createWindow("gap", 200, 120, true, nullptr);
  ASSERT_NE(window, nullptr);
  std::vector<uint32_t> pixels(100 * 60, RED);
  host->present(window, pixels.data(), 100, 60, 100, nullptr);
  const Window xwindow = XWindowOf(window);
  EXPECT_EQ(PixelAt(xwindow, 99, 59), RED);
  EXPECT_EQ(PixelAt(xwindow, 150, 10), FACE);
  EXPECT_EQ(PixelAt(xwindow, 10, 100), FACE);
  EXPECT_EQ(PixelAt(xwindow, 199, 119), FACE);
}

TEST_F(SdlHostTest, LostContentsAreShownAgainWithoutRepaint) {
  HostWindow* window = ShownWindow(160, 100);
  ASSERT_NE(window, nullptr);
  const Window xwindow = XWindowOf(window);
  ASSERT_EQ(PixelAt(xwindow, 80, 50), RED);
  // Clearing to the background and exposing is what the server does when an
  // overlapping window goes away.
  XSetWindowBackground(probe, xwindow, BlackPixel(probe, DefaultScreen(probe)));
  XClearArea(probe, xwindow, 0, 0, 0, 0, True);
  XSync(probe, False);
  ASSERT_EQ(PixelAt(xwindow, 80, 50), 0u);
  // The host repaints from its copy; the layer is not asked to paint.
  HostEvent event;
  EXPECT_FALSE(WaitForKind(HOST_EVENT_EXPOSE, &event, 500));
  EXPECT_EQ(PixelAt(xwindow, 80, 50), RED);
}

TEST_F(SdlHostTest, ResizeReportsTheNewClientSizeAndAsksForPixels) {
  HostWindow* window = ShownWindow(160, 100);
  ASSERT_NE(window, nullptr);
  XResizeWindow(probe, XWindowOf(window), 300, 210);
  XSync(probe, False);
  HostEvent event;
  ASSERT_TRUE(WaitForKind(HOST_EVENT_RESIZE, &event));
  EXPECT_EQ(event.window, window);
  EXPECT_EQ(event.x, 300);
  EXPECT_EQ(event.y, 210);
  // Its old picture no longer fits: the layer must paint.
  XClearArea(probe, XWindowOf(window), 0, 0, 0, 0, True);
  XSync(probe, False);
  ASSERT_TRUE(WaitForKind(HOST_EVENT_EXPOSE, &event));
  EXPECT_EQ(event.window, window);
  std::vector<uint32_t> pixels(300 * 210, BLUE);
  host->present(window, pixels.data(), 300, 210, 300, nullptr);
  EXPECT_EQ(PixelAt(XWindowOf(window), 299, 209), BLUE);
}

TEST_F(SdlHostTest, SizeLimitsReachTheWindowManager) {
  HostWindow* resizable = ShownWindow(300, 200, true);
  HostWindow* fixed = ShownWindow(120, 80, false);
  ASSERT_NE(resizable, nullptr);
  ASSERT_NE(fixed, nullptr);
  host->setMinimumClientSize(resizable, 250, 150);
  SDL_PumpEvents();
  XSizeHints hints = {};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(probe, XWindowOf(resizable), &hints, &supplied));
  ASSERT_TRUE(hints.flags & PMinSize);
  EXPECT_EQ(hints.min_width, 250);
  EXPECT_EQ(hints.min_height, 150);
  EXPECT_FALSE((hints.flags & PMaxSize) && hints.max_width == 300 && hints.max_height == 200);

  ASSERT_TRUE(XGetWMNormalHints(probe, XWindowOf(fixed), &hints, &supplied));
  ASSERT_TRUE(hints.flags & PMinSize);
  ASSERT_TRUE(hints.flags & PMaxSize);
  EXPECT_EQ(hints.min_width, 120);
  EXPECT_EQ(hints.max_width, 120);
  EXPECT_EQ(hints.min_height, 80);
  EXPECT_EQ(hints.max_height, 80);
}

// The Motif hints' functions word, or -1 when the window has none.
long MotifFunctions(Display* display, Window window) {
  const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  long functions = -1;
  if (XGetWindowProperty(display, window, motif, 0, 5, False, motif, &type, &format, &count, &after,
                         &data) == Success &&
      data && count >= 3) {
    const long* hints = reinterpret_cast<const long*>(data);
    functions = (hints[0] & 1) ? hints[1] : -1;
  }
  if (data) {
    XFree(data);
  }
  return functions;
}

Atom WindowType(Display* display, Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  Atom result = None;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), 0, 1,
                         False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
      data && count == 1) {
    result = *reinterpret_cast<const Atom*>(data);
  }
  if (data) {
    XFree(data);
  }
  return result;
}

// Win32 dialogs here have no minimise or maximise box; a message box is a
// dialog of its owner's.
TEST_F(SdlHostTest, WindowsLookLikeTheDialogsTheyAre) {
  HostWindow* main = ShownWindow(300, 200, true);
  HostWindow* box = ShownWindow(120, 80, false, main);
  ASSERT_NE(main, nullptr);
  ASSERT_NE(box, nullptr);
  constexpr long RESIZE = 1L << 1;
  constexpr long MOVE = 1L << 2;
  constexpr long MINIMIZE = 1L << 3;
  constexpr long MAXIMIZE = 1L << 4;
  constexpr long CLOSE = 1L << 5;
  EXPECT_EQ(MotifFunctions(probe, XWindowOf(main)), MOVE | CLOSE | RESIZE);
  EXPECT_EQ(MotifFunctions(probe, XWindowOf(box)), MOVE | CLOSE);
  EXPECT_EQ(MotifFunctions(probe, XWindowOf(main)) & (MINIMIZE | MAXIMIZE), 0);
  EXPECT_EQ(WindowType(probe, XWindowOf(box)),
            XInternAtom(probe, "_NET_WM_WINDOW_TYPE_DIALOG", False));
  EXPECT_EQ(WindowType(probe, XWindowOf(main)),
            XInternAtom(probe, "_NET_WM_WINDOW_TYPE_NORMAL", False));
}

TEST_F(SdlHostTest, CloseBoxSendsClose) {
  HostWindow* window = ShownWindow(100, 80);
  ASSERT_NE(window, nullptr);
  // What a window manager sends when the close box is clicked.
  XEvent message = {};
  message.xclient.type = ClientMessage;
  message.xclient.window = XWindowOf(window);
  message.xclient.message_type = XInternAtom(probe, "WM_PROTOCOLS", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(XInternAtom(probe, "WM_DELETE_WINDOW", False));
  message.xclient.data.l[1] = CurrentTime;
  XSendEvent(probe, XWindowOf(window), False, NoEventMask, &message);
  XSync(probe, False);
  HostEvent event;
  ASSERT_TRUE(WaitForKind(HOST_EVENT_CLOSE, &event));
  EXPECT_EQ(event.window, window);
  // Closing is the program's decision: the window is still there.
  XWindowAttributes attributes = {};
  ASSERT_TRUE(XGetWindowAttributes(probe, XWindowOf(window), &attributes));
  EXPECT_EQ(attributes.map_state, IsViewable);
}

struct KeyCase {
  const char* xdotoolKeys;
  unsigned virtualKey;
  unsigned modifiers;
};

constexpr KeyCase KEY_CASES[] = {
    {"a", 'A', 0},
    {"shift+z", 'Z', MOD_SHIFT},
    {"ctrl+c", 'C', MOD_CONTROL},
    {"ctrl+v", 'V', MOD_CONTROL},
    {"5", '5', 0},
    {"F1", VK_F1, 0},
    {"F4", VK_F4, 0},
    {"Return", VK_RETURN, 0},
    {"KP_Enter", VK_RETURN, 0},
    {"Escape", VK_ESCAPE, 0},
    {"BackSpace", VK_BACK, 0},
    {"Delete", VK_DELETE, 0},
    {"Tab", VK_TAB, 0},
    {"shift+Tab", VK_TAB, MOD_SHIFT},
    {"space", VK_SPACE, 0},
    {"Home", VK_HOME, 0},
    {"End", VK_END, 0},
    {"Left", VK_LEFT, 0},
    {"Right", VK_RIGHT, 0},
    {"Up", VK_UP, 0},
    {"Down", VK_DOWN, 0},
    {"alt+x", 'X', MOD_ALT},
};

bool IsModifierVirtualKey(unsigned virtualKey) {
  return virtualKey == VK_SHIFT || virtualKey == VK_CONTROL || virtualKey == VK_MENU;
}

TEST_F(SdlHostTest, KeysArriveAsVirtualKeysWithModifiers) {
  HostWindow* window = ShownWindow(120, 80);
  ASSERT_NE(window, nullptr);
  Focus(window);
  for (const KeyCase& c : KEY_CASES) {
    ASSERT_EQ(RunCommand(std::string("xdotool key ") + c.xdotoolKeys), 0) << c.xdotoolKeys;
    HostEvent down;
    ASSERT_TRUE(WaitFor(
        [](const HostEvent& e) {
          return e.kind == HOST_EVENT_KEY_DOWN && !IsModifierVirtualKey(e.virtualKey);
        },
        &down))
        << c.xdotoolKeys;
    EXPECT_EQ(down.window, window) << c.xdotoolKeys;
    EXPECT_EQ(down.virtualKey, c.virtualKey) << c.xdotoolKeys;
    EXPECT_EQ(down.modifiers, c.modifiers) << c.xdotoolKeys;
    HostEvent up;
    ASSERT_TRUE(WaitFor(
        [&c](const HostEvent& e) {
          return e.kind == HOST_EVENT_KEY_UP && e.virtualKey == c.virtualKey;
        },
        &up))
        << c.xdotoolKeys;
  }
}

// Puts Cyrillic letters on two spare key codes, as a Russian layout would.
// xdotool would otherwise remap a key for each character and restore the map
// before the host has read the press, leaving it nothing to look up.
class CyrillicKeys {
 public:
  explicit CyrillicKeys(Display* display) : display_(display) {
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display_, &first, &last);
    const KeySym pairs[2][2] = {{XK_Cyrillic_zhe, XK_Cyrillic_ZHE},
                                {XK_Cyrillic_io, XK_Cyrillic_IO}};
    int used = 0;
    for (int code = last; code >= first && used < 2; --code) {
      if (XkbKeycodeToKeysym(display_, static_cast<KeyCode>(code), 0, 0) == NoSymbol) {
        KeySym syms[2] = {pairs[used][0], pairs[used][1]};
        XChangeKeyboardMapping(display_, code, 2, syms, 1);
        codes_[used++] = code;
      }
    }
    XSync(display_, False);
  }
  ~CyrillicKeys() {
    for (int code : codes_) {
      if (code != 0) {
        KeySym none[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(display_, code, 2, none, 1);
      }
    }
    XSync(display_, False);
  }

 private:
  Display* display_;
  int codes_[2] = {0, 0};
};

TEST_F(SdlHostTest, TypedTextArrivesAsUtf8AndShortcutsTypeNothing) {
  HostWindow* window = ShownWindow(120, 80);
  ASSERT_NE(window, nullptr);
  CyrillicKeys cyrillic(probe);
  Focus(window);
  const char* typed = Utf8(u8"12 Жё");
  ASSERT_EQ(RunCommand(std::string("xdotool type '") + typed + "'"), 0);
  std::string text;
  HostEvent event;
  while (text.size() < std::strlen(typed) && WaitForKind(HOST_EVENT_TEXT, &event)) {
    EXPECT_EQ(event.window, window);
    text += event.text;
  }
  EXPECT_EQ(text, typed);
  // Ctrl+1 and Alt+2 are shortcuts on Windows, not text.
  ASSERT_EQ(RunCommand("xdotool key ctrl+1 alt+2 3"), 0);
  ASSERT_TRUE(WaitForKind(HOST_EVENT_TEXT, &event));
  EXPECT_STREQ(event.text, "3");
}

TEST_F(SdlHostTest, MouseEventsCarryClientCoordinatesAndButtons) {
  HostWindow* window = ShownWindow(200, 150);
  ASSERT_NE(window, nullptr);
  const std::string target = "xdotool mousemove --window " + std::to_string(XWindowOf(window));
  ASSERT_EQ(RunCommand(target + " 30 40 click 1"), 0);
  HostEvent event;
  ASSERT_TRUE(WaitForKind(HOST_EVENT_MOUSE_DOWN, &event));
  EXPECT_EQ(event.window, window);
  EXPECT_EQ(event.x, 30);
  EXPECT_EQ(event.y, 40);
  EXPECT_EQ(event.button, 1);
  ASSERT_TRUE(WaitForKind(HOST_EVENT_MOUSE_UP, &event));
  EXPECT_EQ(event.button, 1);

  ASSERT_EQ(RunCommand(target + " 60 70 click 3"), 0);
  ASSERT_TRUE(WaitForKind(HOST_EVENT_MOUSE_DOWN, &event));
  EXPECT_EQ(event.x, 60);
  EXPECT_EQ(event.y, 70);
  EXPECT_EQ(event.button, 3);

  // Quick presses arrive one by one; the layer decides which pair up.
  ASSERT_EQ(RunCommand(target + " 100 100 click --repeat 3 --delay 60 1"), 0);
  for (int press = 0; press < 3; ++press) {
    ASSERT_TRUE(WaitForKind(HOST_EVENT_MOUSE_DOWN, &event));
    EXPECT_EQ(event.x, 100);
  }

  // A drag: moves with the left button held say so.
  ASSERT_EQ(RunCommand(target + " 20 20 mousedown 1 mousemove --window " +
                       std::to_string(XWindowOf(window)) + " 90 50 mouseup 1"),
            0);
  ASSERT_TRUE(WaitFor(
      [](const HostEvent& e) { return e.kind == HOST_EVENT_MOUSE_MOVE && e.x == 90; }, &event));
  EXPECT_EQ(event.y, 50);
  EXPECT_EQ(event.button & 1, 1);

  // Shift+click: the layer keeps its modifier state from mouse events too.
  Focus(window);
  ASSERT_EQ(RunCommand(target + " 10 10 keydown shift click 1 keyup shift"), 0);
  ASSERT_TRUE(WaitForKind(HOST_EVENT_MOUSE_DOWN, &event));
  EXPECT_EQ(event.modifiers, static_cast<unsigned>(MOD_SHIFT));
  ASSERT_EQ(RunCommand(target + " 12 12 click 1"), 0);
  ASSERT_TRUE(WaitForKind(HOST_EVENT_MOUSE_DOWN, &event));
  EXPECT_EQ(event.modifiers, 0u);
}

class HotKeyTest : public SdlHostTest {
 protected:
  // A window of "another application" that has the keyboard.
  void SetUp() override {
    SdlHostTest::SetUp();
    const Window root = DefaultRootWindow(probe);
    other = XCreateSimpleWindow(probe, root, 10, 10, 100, 100, 0, 0, 0);
    XSelectInput(probe, other, KeyPressMask);
    XMapWindow(probe, other);
    XSync(probe, False);
    XSetInputFocus(probe, other, RevertToParent, CurrentTime);
    XSync(probe, False);
  }

  void TearDown() override {
    // Leave the locks as they were for the next test.
    if (lockKeys) {
      RunCommand(std::string("xdotool key ") + lockKeys);
    }
    XDestroyWindow(probe, other);
    SdlHostTest::TearDown();
  }

  // True when the other application got a press of keySym.
  bool OtherGotKey(KeySym keySym) {
    const uint64_t deadline = host->nowMs() + 1000;
    while (host->nowMs() < deadline) {
      XEvent event;
      while (XCheckWindowEvent(probe, other, KeyPressMask, &event)) {
        if (XLookupKeysym(&event.xkey, 0) == keySym) {
          return true;
        }
      }
      usleep(10000);
    }
    return false;
  }

  Window other = 0;
  const char* lockKeys = nullptr;
};

TEST_F(HotKeyTest, ActWhileAnotherApplicationHasTheKeyboard) {
  ASSERT_EQ(host->grabHotKey(0, VK_F3), HOST_GRAB_DONE);
  ASSERT_EQ(host->grabHotKey(0, VK_F2), HOST_GRAB_DONE);
  ASSERT_EQ(host->grabHotKey(MOD_CONTROL, VK_F2), HOST_GRAB_DONE);

  struct Press {
    const char* keys;
    unsigned virtualKey;
    unsigned modifiers;
  };
  const Press presses[] = {
      {"F3", VK_F3, 0},
      {"F2", VK_F2, 0},
      {"ctrl+F2", VK_F2, MOD_CONTROL},
  };
  auto expectPresses = [&](const char* state) {
    for (const Press& press : presses) {
      ASSERT_EQ(RunCommand(std::string("xdotool key ") + press.keys), 0);
      HostEvent event;
      ASSERT_TRUE(WaitForKind(HOST_EVENT_HOT_KEY, &event)) << press.keys << state;
      EXPECT_EQ(event.window, nullptr);
      EXPECT_EQ(event.virtualKey, press.virtualKey) << press.keys << state;
      EXPECT_EQ(event.modifiers, press.modifiers) << press.keys << state;
    }
  };
  expectPresses("");
  lockKeys = "Num_Lock";
  ASSERT_EQ(RunCommand("xdotool key Num_Lock"), 0);
  expectPresses(" with NumLock");
  lockKeys = "Num_Lock Caps_Lock";
  ASSERT_EQ(RunCommand("xdotool key Caps_Lock"), 0);
  expectPresses(" with NumLock and CapsLock");
}

TEST_F(HotKeyTest, ReleasedKeyGoesBackToTheFocusedApplication) {
  ASSERT_EQ(host->grabHotKey(0, VK_F3), HOST_GRAB_DONE);
  host->releaseHotKey(0, VK_F3);
  ASSERT_EQ(RunCommand("xdotool key F3"), 0);
  EXPECT_TRUE(OtherGotKey(XK_F3));
  EXPECT_FALSE(WaitForKind(HOST_EVENT_HOT_KEY, nullptr, 300));
  // Shift+F3 was never grabbed: it is the focused application's.
  ASSERT_EQ(host->grabHotKey(0, VK_F3), HOST_GRAB_DONE);
  ASSERT_EQ(RunCommand("xdotool key shift+F3"), 0);
  EXPECT_TRUE(OtherGotKey(XK_F3));
  EXPECT_FALSE(WaitForKind(HOST_EVENT_HOT_KEY, nullptr, 300));
}

TEST_F(HotKeyTest, GrabFailsWhenTheCombinationIsTaken) {
  const KeyCode f5 = XKeysymToKeycode(probe, XK_F5);
  XGrabKey(probe, f5, 0, DefaultRootWindow(probe), False, GrabModeAsync, GrabModeAsync);
  XSync(probe, False);
  EXPECT_EQ(host->grabHotKey(0, VK_F5), HOST_GRAB_TAKEN);
  // Nothing half-grabbed is left behind: once free, the key can be had.
  XUngrabKey(probe, f5, 0, DefaultRootWindow(probe));
  XSync(probe, False);
  EXPECT_EQ(host->grabHotKey(0, VK_F5), HOST_GRAB_DONE);
  // A combination the program already holds cannot be registered twice.
  EXPECT_EQ(host->grabHotKey(0, VK_F5), HOST_GRAB_TAKEN);
  // A key without a key code cannot be grabbed.
  EXPECT_EQ(host->grabHotKey(0, 0xE5), HOST_GRAB_UNAVAILABLE);
}

TEST_F(SdlHostTest, OwnedWindowIsTransientCentredAndActivationMovesTheKeyboard) {
  HostWindow* owner = ShownWindow(400, 300);
  ASSERT_NE(owner, nullptr);
  Focus(owner);
  HostWindow* box = ShownWindow(100, 60, false, owner, BLUE, true);
  ASSERT_NE(box, nullptr);
  Window transientFor = 0;
  ASSERT_TRUE(XGetTransientForHint(probe, XWindowOf(box), &transientFor));
  EXPECT_EQ(transientFor, XWindowOf(owner));
  int ownerX = 0;
  int ownerY = 0;
  int boxX = 0;
  int boxY = 0;
  RootPosition(XWindowOf(owner), &ownerX, &ownerY);
  RootPosition(XWindowOf(box), &boxX, &boxY);
  EXPECT_NEAR(boxX, ownerX + 150, 1);
  EXPECT_NEAR(boxY, ownerY + 120, 1);

  Window focus = 0;
  int revert = 0;
  XGetInputFocus(probe, &focus, &revert);
  EXPECT_EQ(focus, XWindowOf(box));
  ASSERT_TRUE(WaitFor(
      [box](const HostEvent& e) {
        return e.kind == HOST_EVENT_FOCUS && e.window == box && e.x == 1;
      },
      nullptr));
  // With no window manager running, activation sets the focus itself.
  host->destroyWindow(box);
  host->activateWindow(owner);
  XSync(probe, False);
  XGetInputFocus(probe, &focus, &revert);
  EXPECT_EQ(focus, XWindowOf(owner));
}

TEST_F(SdlHostTest, WaitBlocksUntilTheDeadlineWithoutSpinning) {
  HostWindow* window = ShownWindow(100, 80);
  ASSERT_NE(window, nullptr);
  // Let the first expose and focus events pass.
  while (WaitFor([](const HostEvent&) { return true; }, nullptr, 200)) {
  }
  const long switchesBefore = ContextSwitches();
  const uint64_t deadline = host->nowMs() + 600;
  HostEvent event;
  EXPECT_FALSE(host->waitEvent(&event, deadline));
  EXPECT_GE(host->nowMs(), deadline);
  // Waking every few milliseconds to look would show as hundreds of switches.
  EXPECT_LT(ContextSwitches() - switchesBefore, 20);
}

TEST_F(SdlHostTest, HotKeyAndKeyboardWakeAWaitLongBeforeItsDeadline) {
  HostWindow* window = ShownWindow(100, 80);
  ASSERT_NE(window, nullptr);
  Focus(window);
  ASSERT_EQ(host->grabHotKey(0, VK_F3), HOST_GRAB_DONE);
  const struct {
    const char* key;
    HostEventKind kind;
  } cases[] = {{"F3", HOST_EVENT_HOT_KEY}, {"F4", HOST_EVENT_KEY_DOWN}};
  for (const auto& c : cases) {
    const pid_t presser = Spawn(std::string("sleep 0.3; xdotool key ") + c.key);
    ASSERT_GT(presser, 0);
    const uint64_t deadline = host->nowMs() + 20000;
    HostEvent event;
    const bool woke = WaitForKind(c.kind, &event, 20000);
    Reap(presser);
    ASSERT_TRUE(woke) << c.key;
    EXPECT_LT(host->nowMs(), deadline - 15000) << c.key;
  }
}

TEST_F(SdlHostTest, ClipboardKeepsUtf8Text) {
  HostWindow* window = ShownWindow(100, 80);
  ASSERT_NE(window, nullptr);
  const std::string text = Utf8(u8"День № 100 (64H)");
  ASSERT_TRUE(host->setClipboardText(text));
  std::string back;
  ASSERT_TRUE(host->getClipboardText(&back));
  EXPECT_EQ(back, text);
}

TEST_F(SdlHostTest, OpenAddressHandsTheAddressToTheOpener) {
  char directory[] = "/tmp/kadenzo-opener-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string dir = directory;
  const std::string out = dir + "/opened";
  {
    std::ofstream script(dir + "/xdg-open");
    script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << out << ".tmp' && mv '" << out << ".tmp' '"
           << out << "'\n";
  }
  std::filesystem::permissions(dir + "/xdg-open", std::filesystem::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
  const char* address = "http://kadenzo.example/kadenzo.htm";
  const bool opened = host->openAddress(address);
  setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(opened);
  std::string got;
  for (int i = 0; i < 200 && got.empty(); ++i) {
    std::ifstream file(out);
    std::getline(file, got);
    if (got.empty()) {
      usleep(25000);
    }
  }
  EXPECT_EQ(got, address);
  EXPECT_FALSE(host->openAddress(""));
  std::filesystem::remove_all(dir);
}

TEST_F(SdlHostTest, LocalTimeIsTheSystemsLocalTime) {
  SYSTEMTIME time = {};
  const std::time_t before = std::time(nullptr);
  host->localTime(&time);
  tm local = {};
  localtime_r(&before, &local);
  EXPECT_EQ(time.wYear, local.tm_year + 1900);
  EXPECT_EQ(time.wMonth, local.tm_mon + 1);
  EXPECT_EQ(time.wDay, local.tm_mday);
  EXPECT_EQ(time.wDayOfWeek, local.tm_wday);
  EXPECT_LT(time.wMilliseconds, 1000);
}

TEST_F(SdlHostTest, WindowsCarryTheProgramsIconAndClass) {
  HostWindow* window = ShownWindow(120, 80);
  ASSERT_NE(window, nullptr);
  // _NET_WM_ICON: width, height, then ARGB pixels, one per long.
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(
      XGetWindowProperty(probe, XWindowOf(window), XInternAtom(probe, "_NET_WM_ICON", False), 0,
                         1 << 16, False, XA_CARDINAL, &type, &format, &count, &after, &data),
      Success);
  ASSERT_NE(data, nullptr);
  const long* icon = reinterpret_cast<const long*>(data);
  ASSERT_GE(count, 2u);
  EXPECT_EQ(icon[0], 48);
  EXPECT_EQ(icon[1], 48);
  ASSERT_EQ(count, 2u + 48u * 48u);
  // Opaque in the middle, transparent in the rounded corner, and in colour.
  const auto pixel = [icon](int x, int y) {
    return static_cast<uint32_t>(icon[2 + y * 48 + x]) & 0xFFFFFFFFu;
  };
  EXPECT_EQ(pixel(24, 24) >> 24, 0xFFu);
  EXPECT_EQ(pixel(0, 0) >> 24, 0u);
  int coloured = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      const uint32_t p = pixel(x, y);
      const int red = (p >> 16) & 0xFF;
      const int green = (p >> 8) & 0xFF;
      const int blue = p & 0xFF;
      coloured += std::max({red, green, blue}) - std::min({red, green, blue}) > 128;
    }
  }
  EXPECT_GT(coloured, 100);
  XFree(data);

  XClassHint hint = {};
  ASSERT_TRUE(XGetClassHint(probe, XWindowOf(window), &hint));
  EXPECT_STREQ(hint.res_name, "kadenzo");
  EXPECT_STREQ(hint.res_class, KADENZO_WM_CLASS);
  XFree(hint.res_name);
  XFree(hint.res_class);
}

// Sets or, with nullptr, removes the root window's resource database, where
// desktops put Xft.dpi. A connection reads it when it opens.
void SetRootResources(const char* resources) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const Window root = DefaultRootWindow(display);
  if (resources) {
    XChangeProperty(display, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources),
                    static_cast<int>(std::strlen(resources)));
  } else {
    XDeleteProperty(display, root, XA_RESOURCE_MANAGER);
  }
  XSync(display, False);
  XCloseDisplay(display);
}

// A desktop at 200 %: Xft.dpi 192.
class ScaledSdlHostTest : public SdlHostTest {
 protected:
  void SetUp() override {
    unsetenv("KADENZO_SCALE");
    SetRootResources("Xft.dpi:\t192\n");
    SdlHostTest::SetUp();
  }

  void TearDown() override {
    SdlHostTest::TearDown();
    SetRootResources(nullptr);
    unsetenv("KADENZO_SCALE");
  }

  void Restart() {
    host->stop();
    char error[256] = "";
    ASSERT_TRUE(host->start(error, sizeof(error))) << error;
  }

  XWindowAttributes Attributes(HostWindow* window) {
    XWindowAttributes attributes = {};
    XGetWindowAttributes(probe, XWindowOf(window), &attributes);
    return attributes;
  }
};

// The layer's picture for the scaled tests: red left half, blue right half,
// one green pixel at (10, 5).
std::vector<uint32_t> HalvesPicture(int width, int height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels[y * width + x] = x < width / 2 ? RED : BLUE;
    }
  }
  pixels[5 * width + 10] = GREEN;
  return pixels;
}

TEST_F(ScaledSdlHostTest, DoubleSizeWithSharpPixelsAndInputMappedBack) {
  HostWindow* window = host->createWindow("scaled", 100, 60, true, nullptr);
  ASSERT_NE(window, nullptr);
  const std::vector<uint32_t> pixels = HalvesPicture(100, 60);
  host->present(window, pixels.data(), 100, 60, 100, nullptr);
  const Window xwindow = XWindowOf(window);
  EXPECT_EQ(Attributes(window).width, 200);
  EXPECT_EQ(Attributes(window).height, 120);
  // Each layer pixel is a 2 x 2 block, with no blending at the edges.
  EXPECT_EQ(PixelAt(xwindow, 20, 10), GREEN);
  EXPECT_EQ(PixelAt(xwindow, 21, 11), GREEN);
  EXPECT_EQ(PixelAt(xwindow, 19, 10), RED);
  EXPECT_EQ(PixelAt(xwindow, 22, 11), RED);
  EXPECT_EQ(PixelAt(xwindow, 99, 119), RED);
  EXPECT_EQ(PixelAt(xwindow, 100, 0), BLUE);
  EXPECT_EQ(PixelAt(xwindow, 199, 119), BLUE);

  // A click on the device pixel (41, 21) is on layer pixel (20, 10).
  const std::string target = "xdotool mousemove --window " + std::to_string(xwindow);
  ASSERT_EQ(RunCommand(target + " 41 21 click 1"), 0);
  HostEvent event;
  ASSERT_TRUE(WaitForKind(HOST_EVENT_MOUSE_DOWN, &event));
  EXPECT_EQ(event.x, 20);
  EXPECT_EQ(event.y, 10);
  ASSERT_TRUE(WaitForKind(HOST_EVENT_MOUSE_UP, &event));
  EXPECT_EQ(event.x, 20);

  // The minimum size reaches the window manager in device pixels.
  host->setMinimumClientSize(window, 50, 40);
  SDL_PumpEvents();
  XSizeHints hints = {};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(probe, xwindow, &hints, &supplied));
  ASSERT_TRUE(hints.flags & PMinSize);
  EXPECT_EQ(hints.min_width, 100);
  EXPECT_EQ(hints.min_height, 80);

  // A resize to an odd device size is a layer size that covers it all.
  XResizeWindow(probe, xwindow, 301, 211);
  XSync(probe, False);
  ASSERT_TRUE(WaitForKind(HOST_EVENT_RESIZE, &event));
  EXPECT_EQ(event.x, 151);
  EXPECT_EQ(event.y, 106);
  const std::vector<uint32_t> larger = HalvesPicture(151, 106);
  host->present(window, larger.data(), 151, 106, 151, nullptr);
  EXPECT_EQ(PixelAt(xwindow, 300, 210), BLUE);
  EXPECT_EQ(PixelAt(xwindow, 149, 210), RED);
}

TEST_F(ScaledSdlHostTest, FractionalFactorFiltersAndTheVariableOverrides) {
  setenv("KADENZO_SCALE", "1.5", 1);
  Restart();
  HostWindow* window = host->createWindow("one and a half", 100, 60, true, nullptr);
  ASSERT_NE(window, nullptr);
  const std::vector<uint32_t> pixels = HalvesPicture(100, 60);
  host->present(window, pixels.data(), 100, 60, 100, nullptr);
  EXPECT_EQ(Attributes(window).width, 150);
  EXPECT_EQ(Attributes(window).height, 90);
  const Window xwindow = XWindowOf(window);
  EXPECT_EQ(PixelAt(xwindow, 10, 40), RED);
  EXPECT_EQ(PixelAt(xwindow, 140, 40), BLUE);
  // Where red meets blue the filter mixes them.
  const uint32_t edge = PixelAt(xwindow, 75, 40);
  EXPECT_GT(edge >> 16, 0x20u) << std::hex << edge;
  EXPECT_GT(edge & 0xFF, 0x20u) << std::hex << edge;
  const std::string target = "xdotool mousemove --window " + std::to_string(xwindow);
  ASSERT_EQ(RunCommand(target + " 31 16 click 1"), 0);
  HostEvent event;
  ASSERT_TRUE(WaitForKind(HOST_EVENT_MOUSE_DOWN, &event));
  EXPECT_EQ(event.x, 20);
  EXPECT_EQ(event.y, 10);

  // KADENZO_SCALE=1 takes the desktop's 200 % away.
  setenv("KADENZO_SCALE", "1", 1);
  Restart();
  window = ShownWindow(100, 60);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Attributes(window).width, 100);
  EXPECT_EQ(Attributes(window).height, 60);
}

// The window's device pixels as the server has them, row by row.
std::vector<uint32_t> ServerPixels(Display* probe, Window window, int width, int height) {
  std::vector<uint32_t> pixels;
  XSync(probe, False);
  XImage* image = XGetImage(probe, window, 0, 0, width, height, AllPlanes, ZPixmap);
  if (!image) {
    return pixels;
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return pixels;
}

// On a scaled desktop a present of a changed part stretches and sends only
// the device pixels it reaches, the filter's reach included: the window then
// shows exactly what a present of the whole picture shows.
TEST_F(ScaledSdlHostTest, APartPresentShowsWhatAWholeOneShows) {
  constexpr int WIDTH = 61;
  constexpr int HEIGHT = 37;
  for (const char* scale : {"1.5", "2", "1.25"}) {
    setenv("KADENZO_SCALE", scale, 1);
    Restart();
    HostWindow* window = host->createWindow("part", WIDTH, HEIGHT, true, nullptr);
    ASSERT_NE(window, nullptr);
    std::vector<uint32_t> pixels(static_cast<size_t>(WIDTH) * HEIGHT);
    for (size_t i = 0; i < pixels.size(); ++i) {
      pixels[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    }
    host->present(window, pixels.data(), WIDTH, HEIGHT, WIDTH, nullptr);
    const XWindowAttributes size = Attributes(window);
    const Window xwindow = XWindowOf(window);
    // Changed parts inside, at the picture's edges and in a corner.
    const RECT parts[] = {
        {17, 9, 30, 23}, {0, 0, 1, HEIGHT}, {WIDTH - 5, HEIGHT - 3, WIDTH, HEIGHT}, {40, 0, 41, 1}};
    for (const RECT& part : parts) {
      for (int y = part.top; y < part.bottom; ++y) {
        for (int x = part.left; x < part.right; ++x) {
          pixels[y * WIDTH + x] ^= 0x00FFFF00u >> ((x + y) % 9);
        }
      }
      host->present(window, pixels.data(), WIDTH, HEIGHT, WIDTH, &part);
      const std::vector<uint32_t> shown = ServerPixels(probe, xwindow, size.width, size.height);
      host->present(window, pixels.data(), WIDTH, HEIGHT, WIDTH, nullptr);
      const std::vector<uint32_t> whole = ServerPixels(probe, xwindow, size.width, size.height);
      ASSERT_EQ(shown.size(), static_cast<size_t>(size.width) * size.height);
      for (size_t i = 0; i < whole.size(); ++i) {
        ASSERT_EQ(shown[i], whole[i])
            << "scale " << scale << ", part " << part.left << "," << part.top << ": device pixel "
            << i % size.width << "," << i / size.width;
      }
    }
    host->destroyWindow(window);
  }
}

TEST(SdlHostStart, FailsWithOneLineWhenNoDisplayIsReachable) {
  const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  // No display named at all, and one named that nobody serves: SDL must not
  // fall back to its off-screen driver and run the program unseen.
  const char* cases[] = {nullptr, ":4242"};
  for (const char* value : cases) {
    if (value) {
      setenv("DISPLAY", value, 1);
    } else {
      unsetenv("DISPLAY");
    }
    char error[256] = "";
    const bool started = SdlHost()->start(error, sizeof(error));
    if (started) {
      SdlHost()->stop();
    }
    EXPECT_FALSE(started) << (value ? value : "unset");
    EXPECT_NE(std::strstr(error, "no display is reachable"), nullptr) << error;
    EXPECT_EQ(std::strchr(error, '\n'), nullptr) << error;
    if (value) {
      EXPECT_NE(std::strstr(error, value), nullptr) << error;
    }
  }
  setenv("DISPLAY", display.c_str(), 1);
  // With the display back the host starts again.
  char error[256] = "";
  ASSERT_TRUE(SdlHost()->start(error, sizeof(error))) << error;
  SdlHost()->stop();
}

}  // namespace
