// X11 properties of the SDL host's windows. See x11_window.h.
//
// The decoration hints are the Motif ones (_MOTIF_WM_HINTS), which every
// common window manager honours; their layout and bit values are those of the
// Motif window manager's documented protocol.
#include "x11_window.h"

#include "sdl_icon.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace {

// _MOTIF_WM_HINTS: five longs (flags, functions, decorations, input mode,
// status).
constexpr long MWM_HINTS_FUNCTIONS = 1L << 0;
constexpr long MWM_HINTS_DECORATIONS = 1L << 1;
constexpr long MWM_FUNC_RESIZE = 1L << 1;
constexpr long MWM_FUNC_MOVE = 1L << 2;
constexpr long MWM_FUNC_CLOSE = 1L << 5;
constexpr long MWM_DECOR_BORDER = 1L << 1;
constexpr long MWM_DECOR_RESIZEH = 1L << 2;
constexpr long MWM_DECOR_TITLE = 1L << 3;
constexpr long MWM_DECOR_MENU = 1L << 4;
constexpr int MWM_HINTS_LONGS = 5;

// SDL labels the UTF-8 bytes of a title as Latin-1 in WM_NAME, which window
// managers and tools that read WM_NAME rather than _NET_WM_NAME show as
// mojibake. Compound text, as the ICCCM asks for, says what the bytes are.
void SetName(Display* display, Window window, const char* title) {
  char* list[] = {const_cast<char*>(title)};
  XTextProperty name = {};
  if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &name) == Success) {
    XSetWMName(display, window, &name);
    XFree(name.value);
  }
}

// A Win32 dialog here has a caption, a system menu and a close box, a sizing
// border when it is resizable, and no minimise or maximise box.
void SetDecorations(Display* display, Window window, bool resizable) {
  long hints[MWM_HINTS_LONGS] = {};
  hints[0] = MWM_HINTS_FUNCTIONS | MWM_HINTS_DECORATIONS;
  hints[1] = MWM_FUNC_MOVE | MWM_FUNC_CLOSE | (resizable ? MWM_FUNC_RESIZE : 0);
  hints[2] =
      MWM_DECOR_BORDER | MWM_DECOR_TITLE | MWM_DECOR_MENU | (resizable ? MWM_DECOR_RESIZEH : 0);
  const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, window, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(hints), MWM_HINTS_LONGS);
}

// The class ties the window to the desktop entry (StartupWMClass), so task
// bars group it under the entry's name and icon.
void SetClass(Display* display, Window window) {
  XClassHint hint = {const_cast<char*>(X11_INSTANCE_NAME), const_cast<char*>(X11_CLASS_NAME)};
  XSetClassHint(display, window, &hint);
}

// An owned window is a dialog: window managers keep it off the task bar and
// place it over its owner.
void SetDialogType(Display* display, Window window) {
  const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(display, window, type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&dialog), 1);
}

bool X11Handles(SDL_Window* window, Display** display, Window* x11Window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  *display = info.info.x11.display;
  *x11Window = info.info.x11.window;
  return true;
}

// One window property of 32-bit items, or an empty list.
std::vector<unsigned long> ReadProperty(Display* display, Window window, Atom property, Atom type) {
  std::vector<unsigned long> items;
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType,
                         &actualFormat, &count, &after, &data) == Success &&
      data != nullptr) {
    if (actualType == type && actualFormat == 32) {
      const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
      items.assign(values, values + count);
    }
    XFree(data);
  }
  return items;
}

// True when a running window manager (by its _NET_SUPPORTING_WM_CHECK
// window, which outlives no window manager) lists this hint as supported.
bool WindowManagerSupports(Display* display, const char* hint) {
  const Window root = DefaultRootWindow(display);
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  std::vector<unsigned long> wm = ReadProperty(display, root, check, XA_WINDOW);
  if (wm.size() != 1 || ReadProperty(display, wm[0], check, XA_WINDOW) != wm) {
    return false;
  }
  const Atom wanted = XInternAtom(display, hint, False);
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
  for (unsigned long atom : ReadProperty(display, root, supported, XA_ATOM)) {
    if (atom == wanted) {
      return true;
    }
  }
  return false;
}

}  // namespace

void SetX11UserTime(SDL_Window* window, unsigned long userTime) {
  Display* display = nullptr;
  Window x11Window = 0;
  if (userTime == 0 || !X11Handles(window, &display, &x11Window)) {
    return;
  }
  const Atom property = XInternAtom(display, "_NET_WM_USER_TIME", False);
  long value = static_cast<long>(userTime);
  XChangeProperty(display, x11Window, property, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&value), 1);
  XFlush(display);
}

bool ActivateX11Window(SDL_Window* window, unsigned long userTime) {
  Display* display = nullptr;
  Window x11Window = 0;
  if (!X11Handles(window, &display, &x11Window)) {
    return false;
  }
  XRaiseWindow(display, x11Window);
  if (WindowManagerSupports(display, "_NET_ACTIVE_WINDOW")) {
    XEvent request = {};
    request.xclient.type = ClientMessage;
    request.xclient.window = x11Window;
    request.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = 1;  // the request comes from an application
    request.xclient.data.l[1] = static_cast<long>(userTime != 0 ? userTime : CurrentTime);
    request.xclient.data.l[2] = 0;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &request);
  } else {
    XWindowAttributes attributes = {};
    if (XGetWindowAttributes(display, x11Window, &attributes) &&
        attributes.map_state == IsViewable) {
      XSetInputFocus(display, x11Window, RevertToParent, CurrentTime);
    }
  }
  XFlush(display);
  return true;
}

void DecorateX11Window(SDL_Window* window, const char* utf8Title, bool resizable, bool owned) {
  Display* display = nullptr;
  Window x11Window = 0;
  if (!X11Handles(window, &display, &x11Window)) {
    return;
  }
  SetName(display, x11Window, utf8Title);
  SetDecorations(display, x11Window, resizable);
  SetClass(display, x11Window);
  if (owned) {
    SetDialogType(display, x11Window);
  }
  XFlush(display);
}
